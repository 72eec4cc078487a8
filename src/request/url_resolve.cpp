#include "request/url_resolve.h"

#include <strings.h>

#include <cstring>

namespace {

// One component of a URL: where it starts in the text, its length, and whether it is there
// at all ("http://h/p?" has an empty query, "http://h/p" none).
struct Component {
  const char* at = "";
  std::size_t len = 0;
  bool defined = false;
};

// The components that resolution uses; a fragment is split off and never used.
struct UrlParts {
  Component scheme, authority, path, query;
};

// A bounded text being assembled: appends stop at its end, and it stays NUL-terminated.
struct Builder {
  char* buf;
  std::size_t size;
  std::size_t len;
};

void append(Builder& b, const char* text, std::size_t n) {
  std::size_t room = b.size - 1 - b.len;
  if (n > room) n = room;
  std::memcpy(b.buf + b.len, text, n);
  b.len += n;
  b.buf[b.len] = '\0';
}

void append(Builder& b, const Component& c) { append(b, c.at, c.len); }

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of the scheme at the start of `url`, or 0 when it has none: a letter, then
// letters, digits, '+', '-' or '.', then ':'. "日本:x" or "a b:c" is a relative path.
std::size_t scheme_length(const char* url) {
  if (!is_alpha(url[0])) return 0;
  std::size_t i = 1;
  while (is_scheme_char(url[i])) ++i;
  return url[i] == ':' ? i : 0;
}

// The bytes up to the first of `stops` (or the end).
std::size_t span_until(const char* text, const char* stops) { return std::strcspn(text, stops); }

// Splits a URL reference into its components (RFC 3986, appendix B, with the scheme's own
// grammar). The texts stay where they are.
UrlParts split(const char* url) {
  UrlParts parts;
  const char* p = url;
  if (std::size_t n = scheme_length(p)) {
    parts.scheme = {p, n, true};
    p += n + 1;
  }
  if (p[0] == '/' && p[1] == '/') {
    p += 2;
    std::size_t n = span_until(p, "/?#");
    parts.authority = {p, n, true};
    p += n;
  }
  std::size_t n = span_until(p, "?#");
  parts.path = {p, n, true};
  p += n;
  if (*p == '?') {
    ++p;
    n = span_until(p, "#");
    parts.query = {p, n, true};
  }
  return parts;
}

bool starts(const char* in, std::size_t n, const char* prefix) {
  std::size_t len = std::strlen(prefix);
  return n >= len && std::memcmp(in, prefix, len) == 0;
}

bool equals(const char* in, std::size_t n, const char* text) {
  return n == std::strlen(text) && std::memcmp(in, text, n) == 0;
}

// Drops the last segment of the path written from `start` on, with the '/' before it.
void drop_last_segment(Builder& out, std::size_t start) {
  std::size_t end = out.len;
  while (end > start && out.buf[end - 1] != '/') --end;
  out.len = end > start ? end - 1 : start;
  out.buf[out.len] = '\0';
}

// Appends `path` to `out` with its "." and ".." segments removed (RFC 3986, 5.2.4); a ".."
// never climbs above the root.
void remove_dot_segments(const char* in, std::size_t n, Builder& out) {
  const std::size_t start = out.len;
  while (n > 0) {
    if (starts(in, n, "../")) {
      in += 3, n -= 3;
    } else if (starts(in, n, "./") || starts(in, n, "/./")) {
      in += 2, n -= 2;
    } else if (equals(in, n, "/.")) {
      in = "/", n = 1;
    } else if (starts(in, n, "/../")) {
      in += 3, n -= 3;
      drop_last_segment(out, start);
    } else if (equals(in, n, "/..")) {
      in = "/", n = 1;
      drop_last_segment(out, start);
    } else if (equals(in, n, ".") || equals(in, n, "..")) {
      n = 0;
    } else {
      std::size_t seg = in[0] == '/' ? 1 : 0;
      while (seg < n && in[seg] != '/') ++seg;
      append(out, in, seg);
      in += seg, n -= seg;
    }
  }
}

// The reference's path put after the base's directory (RFC 3986, 5.2.3), dots not yet
// removed.
void merge(const UrlParts& base, const Component& path, Builder& merged) {
  if (base.authority.defined && base.path.len == 0) {
    append(merged, "/", 1);
  } else {
    std::size_t dir = base.path.len;
    while (dir > 0 && base.path.at[dir - 1] != '/') --dir;
    append(merged, base.path.at, dir);
  }
  append(merged, path);
}

}  // namespace

void url_resolve(const char* base_url, const char* reference, char* out, std::size_t size) {
  const UrlParts base = split(base_url);
  const UrlParts ref = split(reference);
  Builder b{out, size, 0};
  out[0] = '\0';
  const UrlParts& from = ref.scheme.defined ? ref : base;  // whose scheme the result has
  if (from.scheme.defined) {
    append(b, from.scheme);
    append(b, ":", 1);
  }
  // Whose authority, path and query: the reference's from the first component it has on.
  const Component& authority =
      ref.scheme.defined || ref.authority.defined ? ref.authority : base.authority;
  if (authority.defined) {
    append(b, "//", 2);
    append(b, authority);
  }
  const Component* query = &ref.query;
  if (ref.scheme.defined || ref.authority.defined || ref.path.at[0] == '/') {
    remove_dot_segments(ref.path.at, ref.path.len, b);
  } else if (ref.path.len == 0) {
    append(b, base.path);
    if (!ref.query.defined) query = &base.query;
  } else {
    char merged_text[kResolvedSize];
    Builder merged{merged_text, sizeof merged_text, 0};
    merged_text[0] = '\0';
    merge(base, ref.path, merged);
    remove_dot_segments(merged_text, merged.len, b);
  }
  if (query->defined) {
    append(b, "?", 1);
    append(b, *query);
  }
}

void url_strip(char* url, bool drop_query) {
  url[std::strcspn(url, drop_query ? "#?" : "#")] = '\0';
}

namespace {

void append_lower(Builder& b, const Component& c) {
  for (std::size_t i = 0; i < c.len; ++i) {
    char ch = c.at[i] >= 'A' && c.at[i] <= 'Z' ? static_cast<char>(c.at[i] - 'A' + 'a') : c.at[i];
    append(b, &ch, 1);
  }
}

bool is_scheme(const Component& scheme, const char* name) {
  return scheme.defined && scheme.len == std::strlen(name) &&
         strncasecmp(scheme.at, name, scheme.len) == 0;
}

// The host and the port of an authority "user@host:port" (the host may be "[v6]"); the port
// without its leading zeros, undefined when none is written.
void split_authority(const Component& authority, Component& host, Component& port) {
  host = authority;
  for (std::size_t i = authority.len; i > 0; --i)
    if (authority.at[i - 1] == '@') {
      host = {authority.at + i, authority.len - i, true};
      break;
    }
  std::size_t v6_end = host.len > 0 && host.at[0] == '[' ? span_until(host.at, "]") : 0;
  for (std::size_t i = v6_end; i < host.len; ++i)
    if (host.at[i] == ':') {
      port = {host.at + i + 1, host.len - i - 1, true};
      host.len = i;
      while (port.len > 1 && port.at[0] == '0') ++port.at, --port.len;
      return;
    }
  port = {};
}

}  // namespace

void page_origin(const char* url, char* out, std::size_t size) {
  const UrlParts parts = split(url);
  Builder b{out, size, 0};
  out[0] = '\0';
  const bool http = is_scheme(parts.scheme, "http");
  if ((!http && !is_scheme(parts.scheme, "https")) || parts.authority.len == 0) {
    append(b, "null", 4);
    return;
  }
  Component host, port;
  split_authority(parts.authority, host, port);
  append_lower(b, parts.scheme);
  append(b, "://", 3);
  append_lower(b, host);
  if (port.len > 0 && !equals(port.at, port.len, http ? "80" : "443")) {
    append(b, ":", 1);
    append(b, port);
  }
}

#include "request/url_resolve.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "platform/utf8_output.h"

namespace {

// One component of a URL: its bytes in the text, and whether it is there at all
// ("http://h/p?" has an empty query, "http://h/p" none).
struct Component {
  std::string_view text;
  bool defined = false;
};

// The components that resolution uses; a fragment is split off and never used.
struct UrlParts {
  Component scheme, authority, path, query;
};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of the scheme at the start of `url`, or 0 when it has none: a letter, then
// letters, digits, '+', '-' or '.', then ':'. "日本:x" or "a b:c" is a relative path.
std::size_t scheme_length(std::string_view url) {
  if (url.empty() || !is_alpha(url[0])) return 0;
  std::size_t i = 1;
  while (i < url.size() && is_scheme_char(url[i])) ++i;
  return i < url.size() && url[i] == ':' ? i : 0;
}

// The bytes up to the first of `stops` (or the end).
std::size_t span_until(std::string_view text, const char* stops) {
  std::size_t n = text.find_first_of(stops);
  return n == std::string_view::npos ? text.size() : n;
}

// Splits a URL reference into its components (RFC 3986, appendix B, with the scheme's own
// grammar). The texts stay where they are.
UrlParts split(std::string_view url) {
  UrlParts parts;
  std::string_view p = url;
  if (std::size_t n = scheme_length(p)) {
    parts.scheme = {p.substr(0, n), true};
    p.remove_prefix(n + 1);
  }
  if (p.substr(0, 2) == "//") {
    p.remove_prefix(2);
    std::size_t n = span_until(p, "/?#");
    parts.authority = {p.substr(0, n), true};
    p.remove_prefix(n);
  }
  std::size_t n = span_until(p, "?#");
  parts.path = {p.substr(0, n), true};
  p.remove_prefix(n);
  if (!p.empty() && p[0] == '?') {
    p.remove_prefix(1);
    parts.query = {p.substr(0, span_until(p, "#")), true};
  }
  return parts;
}

// Drops the last segment of the path written from `start` on, with the '/' before it.
void drop_last_segment(std::string& out, std::size_t start) {
  std::size_t end = out.size();
  while (end > start && out[end - 1] != '/') --end;
  out.resize(end > start ? end - 1 : start);
}

// Appends `in` to `out` with its "." and ".." segments removed (RFC 3986, 5.2.4); a ".."
// never climbs above the root.
void remove_dot_segments(std::string_view in, std::string& out) {
  const std::size_t start = out.size();
  while (!in.empty()) {
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./" || in.substr(0, 3) == "/./") {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../") {
      in.remove_prefix(3);
      drop_last_segment(out, start);
    } else if (in == "/..") {
      in = "/";
      drop_last_segment(out, start);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      std::size_t seg = in[0] == '/' ? 1 : 0;
      while (seg < in.size() && in[seg] != '/') ++seg;
      out.append(in.substr(0, seg));
      in.remove_prefix(seg);
    }
  }
}

// The reference's path put after the base's directory (RFC 3986, 5.2.3), dots not yet
// removed.
std::string merge(const UrlParts& base, const Component& path) {
  std::string merged;
  if (base.authority.defined && base.path.text.empty()) {
    merged = "/";
  } else {
    std::size_t dir = base.path.text.size();
    while (dir > 0 && base.path.text[dir - 1] != '/') --dir;
    merged = base.path.text.substr(0, dir);
  }
  merged.append(path.text);
  return merged;
}

}  // namespace

std::string url_resolve(const std::string& base_url, const std::string& reference) {
  const UrlParts base = split(base_url);
  const UrlParts ref = split(reference);
  std::string out;
  const UrlParts& from = ref.scheme.defined ? ref : base;  // whose scheme the result has
  if (from.scheme.defined) {
    out.append(from.scheme.text);
    out += ':';
  }
  // Whose authority, path and query: the reference's from the first component it has on.
  const Component& authority =
      ref.scheme.defined || ref.authority.defined ? ref.authority : base.authority;
  if (authority.defined) {
    out += "//";
    out.append(authority.text);
  }
  const Component* query = &ref.query;
  if (ref.scheme.defined || ref.authority.defined ||
      (!ref.path.text.empty() && ref.path.text[0] == '/')) {
    remove_dot_segments(ref.path.text, out);
  } else if (ref.path.text.empty()) {
    out.append(base.path.text);
    if (!ref.query.defined) query = &base.query;
  } else {
    remove_dot_segments(merge(base, ref.path), out);
  }
  if (query->defined) {
    out += '?';
    out.append(query->text);
  }
  return out;
}

void url_strip(std::string& url, bool drop_query) {
  std::size_t cut = url.find_first_of(drop_query ? "#?" : "#");
  if (cut != std::string::npos) url.resize(cut);
}

namespace {

void append_lower(std::string& out, std::string_view text) {
  for (char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_scheme(const Component& scheme, const char* name) {
  return scheme.defined && scheme.text.size() == std::strlen(name) &&
         strncasecmp(scheme.text.data(), name, scheme.text.size()) == 0;
}

// The host and the port of an authority "user@host:port" (the host may be "[v6]"); the port
// without its leading zeros, undefined when none is written.
void split_authority(std::string_view authority, Component& host, Component& port) {
  host = {authority, true};
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    host.text.remove_prefix(at + 1);
  const std::size_t v6_end = !host.text.empty() && host.text[0] == '[' ? host.text.find(']') : 0;
  const std::size_t colon = host.text.find(':', v6_end == std::string_view::npos ? 0 : v6_end);
  port = {};
  if (v6_end == std::string_view::npos || colon == std::string_view::npos) return;
  port = {host.text.substr(colon + 1), true};
  host.text = host.text.substr(0, colon);
  while (port.text.size() > 1 && port.text[0] == '0') port.text.remove_prefix(1);
}

}  // namespace

std::string page_origin(const std::string& url) {
  const UrlParts parts = split(url);
  const bool http = is_scheme(parts.scheme, "http");
  if ((!http && !is_scheme(parts.scheme, "https")) || parts.authority.text.empty()) return "null";
  Component host, port;
  split_authority(parts.authority.text, host, port);
  std::string origin;
  append_lower(origin, parts.scheme.text);
  origin += "://";
  append_lower(origin, host.text);
  if (!port.text.empty() && port.text != (http ? "80" : "443")) {
    origin += ':';
    origin.append(port.text);
  }
  return origin;
}

std::string url_path_utf8(const std::string& path) {
  Utf8Output conv;
  if (!utf8_output_open(&conv, kSystemCharset)) return path;
  std::string out(utf8_output_room(path.size()), '\0');
  std::size_t n = utf8_output_convert(&conv, path.data(), path.size(), &out[0]);
  char tail[3];
  const std::size_t end = utf8_output_finish(&conv, tail);
  utf8_output_close(&conv);
  out.resize(n);
  out.append(tail, end);
  return out;
}

void url_escape_high_bytes(std::string& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  url.swap(out);
}

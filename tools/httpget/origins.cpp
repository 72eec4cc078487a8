#include "origins.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A URL split by libcurl: its scheme and host in lower case, its port (the scheme's default
// when none is written). `url` keeps the handle for further use.
struct SplitUrl {
  CURLU* url;
  char scheme[8];
  char host[kOriginSize];
  long port;
};

void lower(char* text) {
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

bool copy_part(CURLU* url, CURLUPart part, unsigned flags, char* out, std::size_t size) {
  char* text = nullptr;
  bool ok = curl_url_get(url, part, &text, flags) == CURLUE_OK && std::strlen(text) < size;
  if (ok) std::memcpy(out, text, std::strlen(text) + 1);
  curl_free(text);
  return ok;
}

// Splits an http or https URL; false (and nothing to clean up) for any other text.
bool split(const char* text, SplitUrl* parts) {
  parts->url = curl_url();
  if (parts->url == nullptr) return false;
  char port[16];
  bool ok = curl_url_set(parts->url, CURLUPART_URL, text, 0) == CURLUE_OK &&
            copy_part(parts->url, CURLUPART_SCHEME, 0, parts->scheme, sizeof parts->scheme) &&
            copy_part(parts->url, CURLUPART_HOST, 0, parts->host, sizeof parts->host) &&
            copy_part(parts->url, CURLUPART_PORT, CURLU_DEFAULT_PORT, port, sizeof port);
  if (ok) {
    lower(parts->scheme);
    lower(parts->host);
    parts->port = std::strtol(port, nullptr, 10);
    ok = std::strcmp(parts->scheme, "http") == 0 || std::strcmp(parts->scheme, "https") == 0;
  }
  if (!ok) curl_url_cleanup(parts->url);
  return ok;
}

bool same_parts(const SplitUrl& x, const SplitUrl& y) {
  return std::strcmp(x.scheme, y.scheme) == 0 && std::strcmp(x.host, y.host) == 0 &&
         x.port == y.port;
}

long default_port(const char* scheme) { return std::strcmp(scheme, "https") == 0 ? 443 : 80; }

void origin_of(const SplitUrl& url, char* out, std::size_t size) {
  if (url.port == default_port(url.scheme))
    std::snprintf(out, size, "%s://%s", url.scheme, url.host);
  else
    std::snprintf(out, size, "%s://%s:%ld", url.scheme, url.host, url.port);
}

// The URL of the page itself to its own origin, the origin alone elsewhere.
void referer_of(const SplitUrl& page, bool same, char* out, std::size_t size) {
  if (same) {
    // The page's URL as a referrer: no fragment, no user name or password.
    curl_url_set(page.url, CURLUPART_FRAGMENT, nullptr, 0);
    curl_url_set(page.url, CURLUPART_USER, nullptr, 0);
    curl_url_set(page.url, CURLUPART_PASSWORD, nullptr, 0);
    if (copy_part(page.url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT, out, size) &&
        std::strlen(out) <= kMaxReferer)
      return;
  }
  char origin[kOriginSize];  // also for a page URL too long to send whole
  origin_of(page, origin, sizeof origin);
  std::snprintf(out, size, "%s/", origin);
}

}  // namespace

bool url_origin(const char* url, char* out, std::size_t size) {
  SplitUrl parts;
  if (!split(url, &parts)) return false;
  origin_of(parts, out, size);
  curl_url_cleanup(parts.url);
  return true;
}

bool same_origin(const char* a, const char* b) {
  SplitUrl x, y;
  if (!split(a, &x)) return false;
  if (!split(b, &y)) {
    curl_url_cleanup(x.url);
    return false;
  }
  bool same = same_parts(x, y);
  curl_url_cleanup(x.url);
  curl_url_cleanup(y.url);
  return same;
}

void referer_for(const char* page, const char* target, char* out, std::size_t size) {
  out[0] = '\0';
  SplitUrl from, to;
  if (!split(page, &from)) return;
  if (!split(target, &to)) {
    curl_url_cleanup(from.url);
    return;
  }
  bool downgrade = std::strcmp(from.scheme, "https") == 0 && std::strcmp(to.scheme, "http") == 0;
  if (!downgrade) referer_of(from, same_parts(from, to), out, size);
  curl_url_cleanup(from.url);
  curl_url_cleanup(to.url);
}

#include "origins.h"

#include <curl/curl.h>

#include <cstdlib>

namespace {

// A URL split by libcurl: its scheme and host in lower case, its port (the scheme's default
// when none is written). `url` keeps the handle for further use.
struct SplitUrl {
  CURLU* url;
  std::string scheme;
  std::string host;
  long port;
};

void lower(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool copy_part(CURLU* url, CURLUPart part, unsigned flags, std::string* out) {
  char* text = nullptr;
  bool ok = curl_url_get(url, part, &text, flags) == CURLUE_OK;
  if (ok) *out = text;
  curl_free(text);
  return ok;
}

// Splits an http or https URL; false (and nothing to clean up) for any other text.
bool split(const char* text, SplitUrl* parts) {
  parts->url = curl_url();
  if (parts->url == nullptr) return false;
  std::string port;
  bool ok = curl_url_set(parts->url, CURLUPART_URL, text, 0) == CURLUE_OK &&
            copy_part(parts->url, CURLUPART_SCHEME, 0, &parts->scheme) &&
            copy_part(parts->url, CURLUPART_HOST, 0, &parts->host) &&
            copy_part(parts->url, CURLUPART_PORT, CURLU_DEFAULT_PORT, &port);
  if (ok) {
    lower(parts->scheme);
    lower(parts->host);
    parts->port = std::strtol(port.c_str(), nullptr, 10);
    ok = parts->scheme == "http" || parts->scheme == "https";
  }
  if (!ok) curl_url_cleanup(parts->url);
  return ok;
}

bool same_parts(const SplitUrl& x, const SplitUrl& y) {
  return x.scheme == y.scheme && x.host == y.host && x.port == y.port;
}

long default_port(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

std::string origin_of(const SplitUrl& url) {
  std::string origin = url.scheme + "://" + url.host;
  if (url.port != default_port(url.scheme)) origin += ":" + std::to_string(url.port);
  return origin;
}

// The URL of the page itself to its own origin, the origin alone elsewhere.
std::string referer_of(const SplitUrl& page, bool same) {
  if (same) {
    // The page's URL as a referrer: no fragment, no user name or password.
    curl_url_set(page.url, CURLUPART_FRAGMENT, nullptr, 0);
    curl_url_set(page.url, CURLUPART_USER, nullptr, 0);
    curl_url_set(page.url, CURLUPART_PASSWORD, nullptr, 0);
    std::string referer;
    if (copy_part(page.url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT, &referer) &&
        referer.size() <= kMaxReferer)
      return referer;
  }
  return origin_of(page) + "/";  // also for a page URL too long to send whole
}

}  // namespace

bool url_origin(const char* url, std::string* out) {
  SplitUrl parts;
  if (!split(url, &parts)) return false;
  *out = origin_of(parts);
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

std::string referer_for(const char* page, const char* target) {
  SplitUrl from, to;
  if (!split(page, &from)) return "";
  if (!split(target, &to)) {
    curl_url_cleanup(from.url);
    return "";
  }
  const bool downgrade = from.scheme == "https" && to.scheme == "http";
  std::string referer = downgrade ? "" : referer_of(from, same_parts(from, to));
  curl_url_cleanup(from.url);
  curl_url_cleanup(to.url);
  return referer;
}

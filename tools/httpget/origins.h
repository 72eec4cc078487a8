// The origins of URLs (scheme, host and port, as browsers compare them) and the Referer a
// request carries by browsers' default policy, strict-origin-when-cross-origin. Pure: URLs are
// parsed by libcurl's URL API; owns nothing, touches nothing.
#pragma once

#include <cstddef>

inline constexpr std::size_t kOriginSize = 1024;   // an origin, with its NUL
inline constexpr std::size_t kMaxReferer = 4096;   // a longer Referer is cut to the origin

// Writes the origin of the http or https URL `url` ("https://host" or "http://host:8080",
// scheme and host in lower case, a default port left out) into `out`. False for any other URL.
bool url_origin(const char* url, char* out, std::size_t size);

// True when the two URLs are http or https URLs of one origin.
bool same_origin(const char* a, const char* b);

// The Referer of a request to `target` made from the page `page`: the page's URL without its
// fragment and user name to its own origin, the page's origin and "/" to another one, none
// (an empty text) from https to http or from a page that is no http or https URL. Writes it
// into `out` (at least kMaxReferer + 1 bytes).
void referer_for(const char* page, const char* target, char* out, std::size_t size);

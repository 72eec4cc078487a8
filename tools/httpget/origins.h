// The origins of URLs (scheme, host and port, as browsers compare them) and the Referer a
// request carries by browsers' default policy, strict-origin-when-cross-origin. Pure: URLs are
// parsed by libcurl's URL API; owns nothing, touches nothing.
#pragma once

#include <cstddef>
#include <string>

// A Referer longer than this is sent as the page's origin alone, as browsers send it.
inline constexpr std::size_t kMaxReferer = 4096;

// The origin of the http or https URL `url` into `out` ("https://host" or
// "http://host:8080", scheme and host in lower case, a default port left out). False for any
// other URL.
bool url_origin(const char* url, std::string* out);

// True when the two URLs are http or https URLs of one origin.
bool same_origin(const char* a, const char* b);

// The Referer of a request to `target` made from the page `page`: the page's URL without its
// fragment and user name to its own origin, the page's origin and "/" to another one, none
// (an empty text) from https to http or from a page that is no http or https URL.
std::string referer_for(const char* page, const char* target);

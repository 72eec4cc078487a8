// Resolves a form's action against the URL of the page it came from, as a browser does
// (RFC 3986, section 5.2), shapes the target of a GET request, and names a page's origin.
// Pure: no files, no state.
#pragma once

#include <cstddef>

#include "common/limits.h"

// Room for any resolution of a base_url (79 characters) and an action text (127): the result
// is never longer than both together and the one '/' a merge may put between them.
inline constexpr std::size_t kResolvedSize = kUrlSize + kActionSize;

// Writes `reference` resolved against the absolute URL `base` into `out` (`size` bytes,
// always NUL-terminated), without a fragment: neither the base's nor the reference's is kept.
// A reference with a scheme stands for itself (its dot segments removed); "//host..." takes
// the base's scheme; "/path" keeps the base's host; "?query" and "" keep the base's path; any
// other path is merged with the base's directory. A result that does not fit is cut.
void url_resolve(const char* base, const char* reference, char* out, std::size_t size);

// Cuts `url` before its fragment ('#'), and before its query ('?') too when `drop_query`:
// a GET form's own query takes the place of the action's.
void url_strip(char* url, bool drop_query);

// Writes the origin of the page `url` as a browser sends it in Origin: "scheme://host" with
// ":port" unless it is the scheme's default, scheme and host in lower case, no user name; and
// "null" for anything that is no http or https URL (a page read from a file).
void page_origin(const char* url, char* out, std::size_t size);

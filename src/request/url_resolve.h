// Resolves a form's action against the URL of the page it came from, as a browser does
// (RFC 3986, section 5.2), shapes the target of a GET request, writes the characters of its
// path as a browser sends them, and names a page's origin. Pure: no files, no state.
#pragma once

#include <string>

// `reference` resolved against the absolute URL `base`, whole, without a fragment: neither the
// base's nor the reference's is kept. A reference with a scheme stands for itself (its dot
// segments removed); "//host..." takes the base's scheme; "/path" keeps the base's host;
// "?query" and "" keep the base's path; any other path is merged with the base's directory.
std::string url_resolve(const std::string& base, const std::string& reference);

// Cuts `url` before its fragment ('#'), and before its query ('?') too when `drop_query`:
// a GET form's own query takes the place of the action's.
void url_strip(std::string& url, bool drop_query);

// The origin of the page `url` as a browser sends it in Origin: "scheme://host" with ":port"
// unless it is the scheme's default, scheme and host in lower case, no user name; and "null"
// for anything that is no http or https URL (a page read from a file).
std::string page_origin(const std::string& url);

// The Shift-JIS characters of `path` in UTF-8, as the URL standard writes a path; a byte that
// is no character goes as it is.
std::string url_path_utf8(const std::string& path);

// Writes every byte of 0x80 and above of `url` as %XX.
void url_escape_high_bytes(std::string& url);

// The answer as w3m is to read it when its URL is known: a copy of the body in memory (an
// anonymous file, never on disk) that begins with a base element naming that URL, so that
// w3m resolves the answer's relative links and form actions against the site it came from,
// as a browser does, rather than against the stored file. Touches the body file (read) only.
#pragma once

#include <string>

// True for a URL that may be the answer's base: http or https, in any case of the letters,
// without control bytes or blanks.
bool is_base_url(const char* url);

// The base element for `url`: the bytes that HTML would take for more than the URL (quotes,
// '&', '<', '>') as character references, and every byte outside printable ASCII
// percent-encoded, so the element reads the same in any of the body's codes.
std::string base_element(const char* url);

// Copies the body file behind the base element of `url` into an anonymous file that w3m, which
// inherits it, can open by name: that name ("/proc/self/fd/N"), or "" when there is no
// base to give (a body that begins with a UTF-16 byte order mark, whose code an ASCII element
// cannot share) or the copy cannot be made. A UTF-8 byte order mark stays in front.
std::string body_with_base(const char* body_path, const char* url);

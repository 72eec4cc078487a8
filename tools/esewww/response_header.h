// What the viewer needs of a stored response header: the status line, the media type and the
// charset of its Content-Type. Owns nothing; reads the header file once.
#pragma once

#include <cstddef>

inline constexpr std::size_t kStatusLineSize = 256;
inline constexpr std::size_t kMediaTypeSize = 128;
inline constexpr std::size_t kCharsetSize = 64;

struct ResponseInfo {
  char status_line[kStatusLineSize];  // e.g. "HTTP/1.1 200 OK"; empty when none was found
  int status;                         // its code, 0 when unknown
  char media_type[kMediaTypeSize];    // lower case, e.g. "text/html"; empty when not given
  char charset[kCharsetSize];         // as the server named it; empty when not given
};

// Reads the header file `path`: the last status line in it starts the response that counts,
// and the last Content-Type after it is used. Too long lines are cut. 0, or -1 when the file
// cannot be read (`info` is then empty).
int response_header_read(const char* path, ResponseInfo* info);

// Parses a Content-Type value ("text/html; charset=Shift_JIS") into `info`.
void parse_content_type(const char* value, ResponseInfo* info);

// One typed answer line put together byte by byte as it is read, whole up to kMaxTypedLine
// bytes, and converted from UTF-8 first when the terminal types UTF-8. Owns nothing beyond the
// state of the line; touches no file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/utf8_input.h"

// console_line_finish's results beside the length: a line holding bytes that are no UTF-8,
// and a line longer than kMaxTypedLine.
inline constexpr int kLineRefused = -2;
inline constexpr int kLineTooLong = -3;

struct ConsoleLine {
  std::string* text;  // the caller's line, emptied at the start
  bool too_long;      // more than kMaxTypedLine bytes were typed: the line is refused whole
  bool refused;       // typed bytes are no UTF-8: the line is refused
  Utf8Input* conv;    // the UTF-8 converter, or nullptr when the bytes are Shift-JIS already
  unsigned char sequence[4];  // the bytes of the character being typed, as the converter has
  std::size_t sequence_len;   // them: a character Shift-JIS lacks is kept as `&#N;`
};

// Starts a line in `text`. With `conv`, the bytes are UTF-8 and are kept as Shift-JIS, a
// character that Shift-JIS lacks as `&#N;` (what a browser sends for it); a character left
// half-typed before is forgotten.
void console_line_start(ConsoleLine* line, std::string* text, Utf8Input* conv);

// Takes the next byte of the line (never its LF). A 0 byte is no character anyone types: it
// is dropped, so that no text the system passes on is ended early by it.
void console_line_add(ConsoleLine* line, unsigned char byte);

// Ends the line: drops a CR that ended it. Returns the length kept; kLineRefused (the line is
// then empty) when any of its bytes are no UTF-8 character; kLineTooLong
// (empty too) when it held more than kMaxTypedLine bytes.
int console_line_finish(ConsoleLine* line);

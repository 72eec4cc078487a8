// One typed answer line put together byte by byte as it is read, whole up to kMaxTypedLine
// bytes, and converted from UTF-8 first when the terminal types UTF-8. Owns nothing beyond the
// state of the line; touches no file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/utf8_input.h"

// console_line_finish's results beside the length: a line holding a character that Shift-JIS
// cannot hold, and a line longer than kMaxTypedLine.
inline constexpr int kLineRefused = -2;
inline constexpr int kLineTooLong = -3;

struct ConsoleLine {
  std::string* text;  // the caller's line, emptied at the start
  bool too_long;      // more than kMaxTypedLine bytes were typed: the line is refused whole
  bool refused;       // a typed character has no Shift-JIS form: the line is refused
  Utf8Input* conv;    // the UTF-8 converter, or nullptr when the bytes are Shift-JIS already
};

// Starts a line in `text`. With `conv`, the bytes are UTF-8 and are kept as Shift-JIS; a
// character left half-typed before is forgotten.
void console_line_start(ConsoleLine* line, std::string* text, Utf8Input* conv);

// Takes the next byte of the line (never its LF). A 0 byte is no character anyone types: it
// is dropped, so that no text the system passes on is ended early by it.
void console_line_add(ConsoleLine* line, unsigned char byte);

// Ends the line: drops a CR that ended it. Returns the length kept; kLineRefused (the line is
// then empty) when any character of it is not UTF-8 or has no Shift-JIS form; kLineTooLong
// (empty too) when it held more than kMaxTypedLine bytes.
int console_line_finish(ConsoleLine* line);

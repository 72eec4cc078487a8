// One typed answer line put together in the caller's buffer, byte by byte as it is read: cut
// at the buffer's end without splitting a Shift-JIS character, and converted from UTF-8 first
// when the terminal types UTF-8. Owns nothing beyond the state of the line; touches no file.
#pragma once

#include <cstddef>

#include "platform/utf8_input.h"

// console_line_finish's result for a line holding a character that Shift-JIS cannot hold.
inline constexpr int kLineRefused = -2;

struct ConsoleLine {
  char* buffer;     // the caller's buffer; always NUL-terminated at `len` when finished
  std::size_t size; // its size in bytes, at least 1
  std::size_t len;  // bytes kept so far
  bool full;        // the buffer is full: the rest of the line is dropped
  bool trail_next;  // the byte kept last was a Shift-JIS lead byte (bytes taken as they are)
  bool refused;     // a typed character has no Shift-JIS form: the line is refused
  Utf8Input* conv;  // the UTF-8 converter, or nullptr when the bytes are Shift-JIS already
};

// Starts a line in `buffer` (`size` bytes). With `conv`, the bytes are UTF-8 and are kept as
// Shift-JIS; a character left half-typed before is forgotten.
void console_line_start(ConsoleLine* line, char* buffer, std::size_t size, Utf8Input* conv);

// Takes the next byte of the line (never its LF).
void console_line_add(ConsoleLine* line, unsigned char byte);

// Ends the line: drops a CR that ended it and terminates the buffer. Returns the length kept,
// or kLineRefused (the buffer is then empty) when any character of the line, the dropped part
// included, is not UTF-8 or has no Shift-JIS form.
int console_line_finish(ConsoleLine* line);

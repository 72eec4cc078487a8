// Texts that come from the web page: how they are cut to fit a buffer without splitting a
// Shift-JIS character, and how they are made safe to show on the user's terminal.
// Owns nothing; touches no file.
#pragma once

#include <cstddef>

#include "common/sjis.h"

// True for a byte that must never reach the terminal on its own: 0x00-0x1F, 0x7F and 0x80.
// The other bytes of the C1 range (0x81-0x9F, a terminal's 8-bit CSI, OSC, ST...) are lead
// bytes, which page text shows only together with their trail byte, as one character. No
// byte of a Shift-JIS character is a control byte, so Japanese text passes untouched.
inline bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0x80; }

// Copies `text` into `out` (`size` bytes, NUL-terminated), cut to size - 1 bytes as it is.
void copy_text(char* out, std::size_t size, const char* text);

// The length of the longest start of `text` that holds at most `max` bytes and ends on a
// character boundary.
std::size_t sjis_fit_length(const char* text, std::size_t max);

// Copies `text` into `out` (`size` bytes, NUL-terminated), cut to size - 1 bytes at a
// character boundary.
void sjis_copy(char* out, std::size_t size, const char* text);

// Copies `text` into `out` (`size` bytes) for the terminal: without its control bytes, and
// without a lead byte that no trail byte follows.
void copy_for_screen(char* out, std::size_t size, const char* text);

// The first occurrence of the two characters "@?" (the selection marker of an option label)
// that begins on a character boundary, or nullptr. A Shift-JIS trail byte 0x40 is no '@'.
char* find_selection_marker(char* text);

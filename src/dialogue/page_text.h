// Texts that come from the web page: how they are made safe to show on the user's terminal,
// and the selection marker of an option's label. Owns nothing; touches no file.
#pragma once

#include <cstddef>
#include <string>

#include "common/sjis.h"

// True for a byte that must never reach the terminal on its own: 0x00-0x1F, 0x7F and 0x80.
// The other bytes of the C1 range (0x81-0x9F, a terminal's 8-bit CSI, OSC, ST...) are lead
// bytes, which page text shows only together with their trail byte, as one character. No
// byte of a Shift-JIS character is a control byte, so Japanese text passes untouched.
inline bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0x80; }

// `text` for the terminal, whole: without its control bytes, and without a lead byte that no
// trail byte follows.
std::string copy_for_screen(const std::string& text);

// Shows page text on the console: a UTF-8 page's (`utf8`) through console_write_page_text,
// a Shift-JIS page's as copy_for_screen leaves it.
void show_page_text(const std::string& text, bool utf8);

// Where the first occurrence of the two characters "@?" (the selection marker of an option
// label) begins on a character boundary, or std::string::npos. A Shift-JIS trail byte 0x40
// is no '@'; in UTF-8 (`utf8`) every '@' is one.
std::size_t find_selection_marker(const std::string& text, bool utf8 = false);

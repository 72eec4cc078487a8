// Characters of text in the terminal's code (UTF-8, or Shift-JIS) and the columns a terminal
// gives them (wcwidth; two for a two-byte Shift-JIS character), and how the line editor shows
// one the terminal must not get. Owns a UTF-8 locale object for wcwidth; touches no file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The code of text as a terminal gets it.
enum class TextCode : unsigned char {
  kShiftJis,  // the system's own bytes: a terminal that is not in a UTF-8 locale
  kUtf8,      // a terminal in a UTF-8 locale
};

// The end of the character that begins at `pos` (< text.size()). A byte that begins no
// character of the code is a character of its own; in UTF-8 the marks that combine with a
// character (zero columns wide) belong to it.
std::size_t char_end(TextCode code, std::string_view text, std::size_t pos);

// The start of the character that ends at `pos` (> 0), as char_end walks the text.
std::size_t char_start_before(TextCode code, std::string_view text, std::size_t pos);

// The columns the line editor shows the character `ch` (one whole character) in: its width on
// the terminal, or that of its stand-in (below).
int char_columns(TextCode code, std::string_view ch);

// Appends how the line editor shows the character `ch`: its bytes, or a stand-in for what a
// terminal would act on or cannot show: "^X" for a control character, U+FFFD (on a UTF-8
// terminal) or '?' for bytes that are no character and characters without a width.
void append_shown_char(TextCode code, std::string_view ch, std::string& out);

// The columns of `text` as the line editor shows it.
int text_columns(TextCode code, std::string_view text);

// The columns the system's Shift-JIS text takes on the console: on a UTF-8 terminal (`code`
// kUtf8) each character converted to UTF-8 and measured there, else two for a two-byte
// character and one for a byte. Control bytes count nothing.
int system_text_columns(TextCode code, std::string_view sjis);

// Frees the locale object (a later call opens it again).
void reset_text_width();

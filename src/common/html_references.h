// Character references as a browser decodes them: the named references of the HTML standard's
// table (generated: html_references_table.inc) and the code point of a numeric reference, and
// UTF-8 for a code point. Pure: owns nothing, touches nothing.
#pragma once

#include <cstddef>
#include <string_view>

// The characters, in UTF-8, that the named reference `name` (between its '&' and its ';')
// stands for; empty for a name the table does not know. Names are compared byte for byte.
std::string_view named_reference(const unsigned char* name, std::size_t len);

// The longest name named_reference knows.
std::size_t longest_reference_name();

// The code point a numeric reference of `value` gives, as a browser reads it: 0, a surrogate
// and what lies past U+10FFFF give U+FFFD; 0x80-0x9F the characters windows-1252 has there.
char32_t numeric_reference_char(unsigned long value);

// Writes the UTF-8 bytes of `c` (at most U+10FFFF) into `out`; returns their number (1 to 4).
std::size_t utf8_encode(char32_t c, char out[4]);

// The code point of the UTF-8 character at the start of `text` and its length in `*len`;
// a byte that begins no well-formed character is U+FFFD of length 1.
char32_t utf8_decode(std::string_view text, std::size_t* len);

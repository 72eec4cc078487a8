// ASCII byte classes, the same in every locale and for every byte of a Shift-JIS, EUC or
// UTF-8 text (no byte of a multibyte character is ASCII there). Owns nothing.
#pragma once

inline bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool is_ascii_alpha(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool is_ascii_alnum(unsigned char c) { return is_ascii_digit(c) || is_ascii_alpha(c); }

// Turns UTF-8 typed on a terminal into the system's Shift-JIS, one byte at a time, and tells
// when a character has no Shift-JIS form. Owns one iconv descriptor and the bytes of the
// character being typed; touches no file.
#pragma once

#include <iconv.h>

#include <cstddef>

struct Utf8Input {
  iconv_t cd;                 // UTF-8 -> system charset; (iconv_t)-1 while closed
  unsigned char sequence[4];  // the bytes of the character being read
  std::size_t have;           // bytes of it held in `sequence`
  std::size_t need;           // bytes the character has in all (0: between characters)
};

enum class Utf8InputResult {
  kMore,     // the byte began or continued a character; feed the next one
  kChar,     // a character is complete; its Shift-JIS bytes are in the output
  kRefused,  // the bytes are not UTF-8, or their character has no Shift-JIS form
};

// Opens a converter to kSystemCharset (utf8_output.h). Returns false, leaving it closed, when
// iconv cannot convert to it.
bool utf8_input_open(Utf8Input* conv);
void utf8_input_close(Utf8Input* conv);

// Takes the next byte. On kChar, `sjis` holds the character's 1 or 2 Shift-JIS bytes and
// `*sjis_len` their number. After kRefused the converter starts afresh with the next byte.
Utf8InputResult utf8_input_feed(Utf8Input* conv, unsigned char byte, char sjis[2],
                                std::size_t* sjis_len);

// Ends the text: kRefused when it stopped inside a character (which is dropped), else kMore.
Utf8InputResult utf8_input_end(Utf8Input* conv);

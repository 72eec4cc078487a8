// Turns the system's Shift-JIS output into UTF-8 for a terminal that shows UTF-8, as a stream:
// a character's two bytes may arrive in separate writes. Owns one iconv descriptor and the
// lead byte still waiting for its second byte; touches no file.
#pragma once

#include <iconv.h>

#include <cstddef>

// The code the system's texts and pages are in, as iconv names it.
inline constexpr char kSystemCharset[] = "CP932";

// UTF-8 for U+FFFD, shown for every byte sequence that is not a character.
inline constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

struct Utf8Output {
  iconv_t cd;        // system charset -> UTF-8; (iconv_t)-1 while closed
  int pending_lead;  // a lead byte whose second byte has not been written yet, or -1
};

// Output room that converting `len` bytes can need: at most three bytes of UTF-8 for every
// byte, and three more for a lead byte left over from the write before.
constexpr std::size_t utf8_output_room(std::size_t len) { return 3 * len + 3; }

// Opens a converter from `from_charset` (kSystemCharset for the console). Returns false,
// leaving it closed, when iconv does not know the charset.
bool utf8_output_open(Utf8Output* conv, const char* from_charset);
void utf8_output_close(Utf8Output* conv);

// Converts `len` bytes into `out`, which holds at least utf8_output_room(len) bytes; returns
// the number of bytes written there. A lead byte at the end is kept for the next call. A byte
// sequence that is no character gives U+FFFD; a C1 control (U+0080 to U+009F) gives nothing.
std::size_t utf8_output_convert(Utf8Output* conv, const char* bytes, std::size_t len, char* out);

// Ends the stream: a lead byte still waiting gives U+FFFD. `out` holds at least 3 bytes;
// returns the number written there (0 or 3).
std::size_t utf8_output_finish(Utf8Output* conv, char* out);

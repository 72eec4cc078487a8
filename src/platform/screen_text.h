// Text from outside on its way to the terminal (a response, a URL, a file name, a certificate's
// name in a message), made unable to drive it: one helper for vorna, httpget and esewww.
// Owns only the state of one stream of text; touches nothing.
//
// C0 controls (but tab, CR and LF in a stream) and DEL are shown as '?', and C1 controls are
// dropped. On a UTF-8 console those are the characters U+0080 to U+009F and every byte 0x80 to
// 0x9F outside a whole UTF-8 character; on any other console, which vorna writes Shift-JIS to,
// they are 0x80 and a Shift-JIS lead byte (0x81 to 0x9F among them) that no trail byte follows,
// as vorna shows page text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum ScreenCode {
  kScreenUtf8,      // the console decodes UTF-8
  kScreenShiftJis,  // any other console
};

inline constexpr std::size_t kScreenHeld = 4;  // bytes of an unfinished character kept

struct ScreenText {
  ScreenCode code;                  // how the console reads bytes
  unsigned char held[kScreenHeld];  // the start of a character split by the buffer's end
  std::size_t held_len;             // bytes in `held`
  std::size_t need;                 // bytes the held character still needs
};

// The console's code: UTF-8 when the locale's character set is UTF-8 (locale_charset.h).
ScreenCode screen_code_of_console();

void screen_text_start(ScreenText* text, ScreenCode code);

// Filters `len` bytes into `out`, which has room for len + kScreenHeld bytes; returns the
// bytes written. A character split at the end of `in` is held for the next call.
std::size_t screen_text_filter(ScreenText* text, const char* in, std::size_t len, char* out);

// Filters a NUL-terminated text in place, as one whole stream (an unfinished character at
// its end is dropped).
void screen_text_clean(char* line, ScreenCode code);

// A UTF-8 page's text for a UTF-8 console: whole characters as they are; bytes that are no
// UTF-8 as U+FFFD; C0 controls, DEL, the C1 controls U+0080-U+009F and the bidi controls
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) dropped.
std::string screen_text_utf8(std::string_view utf8);

// `len` bytes of outside text for one line of a message in the console's code: filtered as
// above, and tab, CR and LF shown as '?' too, so that the message stays one line.
std::string screen_text_line(const char* text, std::size_t len);

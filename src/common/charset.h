// The page's kanji code for the whole run: set by the page's byte order mark or its HTTP
// header, else by the scan (a meta tag), and by a form's header; read by the conversion of
// answers; and the code nkf guessed for the page. Owns charset_code, charset_locked,
// guessed_charset and charset_rescan_utf8.
#pragma once

#include <cstdint>

// Kanji codes of charset_code: the page's code, and the code answers are sent in.
enum : std::int16_t {
  kCharsetSjis = 0,
  kCharsetJis = 1,
  kCharsetEuc = 2,
  kCharsetUnknown = 3,
  kCharsetUtf8 = 4,
};

// guessed_charset before nkf was asked for its guess.
inline constexpr std::int16_t kCharsetNotGuessed = -1;

extern std::int16_t charset_code;     // kCharsetSjis .. kCharsetUtf8; kCharsetUnknown at start
extern bool charset_locked;           // true when the byte order mark or the HTTP header named
                                      // the code: a meta tag changes it no more, as in browsers
extern std::int16_t guessed_charset;  // the code nkf guessed for the page as fetched: the
                                      // kanji-code question's default (kCharsetEuc if none);
                                      // kCharsetNotGuessed until the question is first asked
extern bool charset_rescan_utf8;      // true when the page was converted but could be scanned
                                      // as it came: UTF8 at the kanji-code question has it so

// Puts all four back as at start-up: the code undetermined and open, not guessed yet.
void reset_charset();

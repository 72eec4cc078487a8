// The page's kanji code for the whole run: set by the scan (a meta tag) and by a form's header,
// read by the conversion of answers; and the code nkf guessed for the page. Owns charset_code
// and guessed_charset.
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
extern std::int16_t guessed_charset;  // the code nkf guessed for the page as fetched: the
                                      // kanji-code question's default (kCharsetEuc if none);
                                      // kCharsetNotGuessed until the question is first asked

// Puts both back as at start-up: the code undetermined, not guessed yet.
void reset_charset();

// The code a form's accept-charset names: its first label (labels go between blanks or
// commas, in any case) that names one of the four codes by one of the names browsers know
// for it; kCharsetUnknown when none does.
std::int16_t accept_charset_code(const char* accept_charset);

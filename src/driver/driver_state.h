// The page-wide state that the driver owns and the other subsystems read and change: the
// command line's results, the page address and its resolved form target, the kanji code.
#pragma once

#include <cstdint>

#include "common/limits.h"

// Kanji codes of charset_code: the page's code, and the code answers are sent in.
enum : std::int16_t {
  kCharsetSjis = 0,
  kCharsetJis = 1,
  kCharsetEuc = 2,
  kCharsetUnknown = 3,
  kCharsetUtf8 = 4,
};

extern std::uint8_t every_form;         // 1 when -e was given: offer forms without text fields
extern const char* page_argument;       // the page argument: a URL or a local file name;
                                        // once fetched, the URL the page came from
extern char base_url[kUrlSize];         // the page's URL (empty for a file); then the
                                        // current form's resolved action URL
extern char action_text[kActionSize];   // the current form's action as the page wrote it
extern std::uint8_t form_count;         // forms found by the scan; form n has letter '@' + n
extern std::int16_t charset_code;       // kCharsetSjis .. kCharsetUtf8
extern std::int16_t guessed_charset;    // the code nkf guessed for the page as fetched: the
                                        // kanji-code question's default (kCharsetEuc if none)

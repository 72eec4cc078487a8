// The page's kanji code for the whole run: set by the scan (a meta tag) and by a form's header,
// read by the conversion of answers. Owns charset_code.
#pragma once

#include <cstdint>

// Kanji codes of charset_code: the page's code, and the code answers are sent in.
enum : std::int16_t {
  kCharsetSjis = 0,
  kCharsetJis = 1,
  kCharsetEuc = 2,
  kCharsetUnknown = 3,
};

extern std::int16_t charset_code;  // kCharsetSjis .. kCharsetUnknown; kCharsetUnknown at start

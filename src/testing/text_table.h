// Every text of the system with its name and readable form, from the one list, for the tests
// that check the bytes of every text.
#pragma once

#include "common/texts.h"

struct NamedText {
  const char* name;      // the text's name in the code
  const char* readable;  // its readable form, UTF-8
  const char* bytes;     // its Shift-JIS bytes
};

inline constexpr NamedText kAllTexts[] = {
#define VORNA_TEXT(name, readable, bytes) {#name, readable, name},
#include "common/text_list.h"
#undef VORNA_TEXT
};

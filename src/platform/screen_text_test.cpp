#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A UTF-8 page's text for a UTF-8 terminal: characters as they are, nothing that could drive
// the terminal or turn the line around, U+FFFD for what is no UTF-8.
TEST(ScreenText, Utf8PageTextForTheTerminal) {
  struct Case {
    const char* what;
    std::string text, shown;
  } cases[] = {
      {"characters", "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBD\x9E",
       "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBD\x9E"},
      {"C0 and DEL",
       "a\x1B[31mb\x07\x7F"
       "c\td",
       "a[31mbcd"},
      {"C1 as characters",
       "a\xC2\x9B"
       "31m\xC2\x85\xC2\x80"
       "b",
       "a31mb"},
      {"C1 as bare bytes",
       "a\x9B"
       "31m",
       "a\xEF\xBF\xBD"
       "31m"},
      {"bidi controls", "x\xE2\x80\xAE\xE2\x80\x8F\xD8\x9C\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\xAAy",
       "xy"},
      {"neighbours of the bidi controls stay", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5",
       "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5"},
      // Each byte that begins no whole character is one U+FFFD.
      {"broken sequences",
       "\xE3\x81"
       "a\xF0\x9F",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong and surrogate", "\xC0\xAF\xED\xA0",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_text_utf8(c.text), c.shown) << c.what;
}

}  // namespace

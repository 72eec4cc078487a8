#include "dialogue/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"

// What reaches the terminal is characters only: no control byte, and no byte of the C1 range
// (0x80-0x9F: CSI, OSC, ST on a terminal) but as the lead byte of a two-byte character.
TEST(PageText, ScreenCopyShowsOnlyCharacters) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"a\x1B[31mb\x07\x7F", "a[31mb"},
      {"\x9B"
       "31m\x9D"
       "0;x\x9C",
       "31m0;x"},                              // C1 CSI, OSC and ST alone
      {"\x9B\x5B", "\x9B\x5B"},                // the same lead byte in a character
      {"\x80x\x82", "x"},                      // 0x80, and a lead byte at the end
      {"\x82\x1B[1m\x82\xA0", "[1m\x82\xA0"},  // a lead byte before a control byte
      {"\xFC\xFD\xA0", "\xFD\xA0"},            // single bytes outside the C1 range stay
  };
  for (const Case& c : cases) EXPECT_EQ(copy_for_screen(c.text), c.shown) << c.text;
  std::string all;
  for (int c = 0; c < 0x100; ++c) all += static_cast<char>(c);
  std::string shown = copy_for_screen(all);
  EXPECT_EQ(shown.substr(0, 3), " !\"");
  EXPECT_EQ(shown.size(), 256u - 32u - 2u - 1u);  // DEL and 0x80; 0xFC has no trail byte after it
  for (std::size_t i = 0; i < shown.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(shown[i]);
    if (is_sjis_lead(c)) {
      EXPECT_TRUE(i + 1 < shown.size() && is_sjis_trail(static_cast<unsigned char>(shown[i + 1])));
      ++i;
      continue;
    }
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) << int(c);
  }
  const std::string long_text(3 * kMaxUrl, 'x');
  EXPECT_EQ(copy_for_screen(long_text), long_text);  // whole, however long
}

TEST(PageText, SelectionMarkerOnACharacterBoundary) {
  struct Case {
    std::string text;
    int at;
  } cases[] = {{"Tokyo@?", 5},  {"@?", 0},      {"none", -1},
               {"\x81@?@?", 3}, {"a@b?@?x", 4}, {"\x82\xA0@?", 2}};
  for (const Case& c : cases) {
    std::size_t found = find_selection_marker(c.text);
    EXPECT_EQ(found == std::string::npos ? -1 : static_cast<int>(found), c.at) << c.text;
  }
  // In UTF-8 no byte of a character is '@': ぁ (E3 81 81) and a continuation byte 0x81 that
  // would be a Shift-JIS lead byte do not hide the marker after them.
  const Case utf8_cases[] = {{"\xE3\x81\x81@?", 3}, {"10:00\xEF\xBD\x9E@?", 8}, {"\x81@?", 1}};
  for (const Case& c : utf8_cases) {
    std::size_t found = find_selection_marker(c.text, true);
    EXPECT_EQ(found == std::string::npos ? -1 : static_cast<int>(found), c.at) << c.text;
  }
}

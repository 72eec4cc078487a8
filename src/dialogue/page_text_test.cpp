#include "dialogue/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"

TEST(PageText, CutsOnCharacterBoundaries) {
  struct Case {
    std::string text;
    std::size_t max, fit;
  } cases[] = {
      {"abcdef", 4, 4},
      {"ab\x82\xA0", 3, 2},          // the character would be cut in half
      {"ab\x82\xA0", 4, 4},
      {"\xB1\xB2\xB3", 2, 2},        // half-width katakana are single bytes
      {"a\x82", 5, 2},               // a lone lead byte at the end counts as one byte
      {"", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis_fit_length(c.text.c_str(), c.max), c.fit) << c.text;

  char out[5] = "zzzz";
  sjis_copy(out, sizeof out, "abc\x93\xFA");
  EXPECT_EQ(std::string(out), "abc");
}

// What reaches the terminal is characters only: no control byte, and no byte of the C1 range
// (0x80-0x9F: CSI, OSC, ST on a terminal) but as the lead byte of a two-byte character.
TEST(PageText, ScreenCopyShowsOnlyCharacters) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"a\x1B[31mb\x07\x7F", "a[31mb"},
      {"\x9B" "31m\x9D" "0;x\x9C", "31m0;x"},  // C1 CSI, OSC and ST alone
      {"\x9B\x5B", "\x9B\x5B"},                // the same lead byte in a character
      {"\x80x\x82", "x"},                       // 0x80, and a lead byte at the end
      {"\x82\x1B[1m\x82\xA0", "[1m\x82\xA0"},  // a lead byte before a control byte
      {"\xFC\xFD\xA0", "\xFD\xA0"},            // single bytes outside the C1 range stay
  };
  for (const Case& c : cases) {
    char out[kTextSize];
    copy_for_screen(out, sizeof out, c.text.c_str());
    EXPECT_EQ(std::string(out), c.shown) << c.text;
  }
  std::string all;
  for (int c = 1; c < 0x100; ++c) all += static_cast<char>(c);
  char out[300];
  copy_for_screen(out, sizeof out, all.c_str());
  std::string shown(out);
  EXPECT_EQ(shown.substr(0, 3), " !\"");
  EXPECT_EQ(shown.size(), 255u - 32u - 2u);  // DEL and 0x80; 0xFC has no trail byte after it
  for (std::size_t i = 0; i < shown.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(shown[i]);
    if (is_sjis_lead(c)) {
      EXPECT_TRUE(i + 1 < shown.size() && is_sjis_trail(static_cast<unsigned char>(shown[i + 1])));
      ++i;
      continue;
    }
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) << int(c);
  }
  char small[4];
  copy_for_screen(small, sizeof small, "ab\x82\xA0");  // no room for the whole character
  EXPECT_EQ(std::string(small), "ab");
}

TEST(PageText, SelectionMarkerOnACharacterBoundary) {
  struct Case {
    std::string text;
    int at;
  } cases[] = {{"Tokyo@?", 5}, {"@?", 0}, {"none", -1}, {"\x81@?@?", 3}, {"a@b?@?x", 4}, {"\x82\xA0@?", 2}};
  for (const Case& c : cases) {
    std::string text = c.text;
    char* found = find_selection_marker(text.data());
    EXPECT_EQ(found ? static_cast<int>(found - text.data()) : -1, c.at) << c.text;
  }
}

#include "dialogue/page_text.h"

#include <gtest/gtest.h>

#include <string>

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
  char url[7] = "ab";
  sjis_append(url, sizeof url, "c\x93\xFA\x93\xFA");
  EXPECT_EQ(std::string(url), "abc\x93\xFA");  // one byte left: no room for a character
  sjis_append(url, sizeof url, "xyz");
  EXPECT_EQ(std::string(url), "abc\x93\xFA" "x");
  sjis_append(url, sizeof url, "y");
  EXPECT_EQ(std::string(url), "abc\x93\xFA" "x");
}

TEST(PageText, ScreenCopyDropsEveryControlByte) {
  std::string all;
  for (int c = 1; c < 0x100; ++c) all += static_cast<char>(c);
  char out[300];
  copy_for_screen(out, sizeof out, all.c_str());
  std::string shown(out);
  EXPECT_EQ(shown.size(), 255u - 32u);
  for (unsigned char c : shown) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
  EXPECT_EQ(shown.substr(0, 3), " !\"");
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

#include "platform/text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters of `text` as char_end walks it.
std::vector<std::string> characters(TextCode code, const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = char_end(code, text, pos);
    out.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

}  // namespace

// Each character of the code whole, what is no character a byte of its own; walking back
// from any boundary finds the same characters; each character's columns and how it is shown.
TEST(TextWidth, CharactersColumnsAndHowTheyAreShown) {
  struct Case {
    TextCode code;
    std::string text;
    std::vector<std::string> chars;
    std::vector<int> columns;
    std::string shown;
  } cases[] = {
      {TextCode::kUtf8, "a日本語", {"a", "日", "本", "語"}, {1, 2, 2, 2}, "a日本語"},
      {TextCode::kUtf8, "○ｱ", {"○", "ｱ"}, {1, 1}, "○ｱ"},  // an ambiguous mark, half-width kana
      {TextCode::kUtf8,
       "e\xCC\x81x",
       {"e\xCC\x81", "x"},
       {1, 1},
       "e\xCC\x81x"},  // a combining accent
      {TextCode::kUtf8, "\t\x1B\x7F", {"\t", "\x1B", "\x7F"}, {2, 2, 2}, "^I^[^?"},
      {TextCode::kUtf8, "\xC2\x9B", {"\xC2\x9B"}, {1}, "\xEF\xBF\xBD"},  // C1 CSI
      // Bidi controls (a UTF-8 page's default may hold them): none of them turns the line.
      {TextCode::kUtf8,
       "a\xE2\x80\xAE\xE2\x81\xA6\xD8\x9C",
       {"a", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xD8\x9C"},
       {1, 1, 1, 1},
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {TextCode::kUtf8,
       "\xE6\x97x\xFF",
       {"\xE6", "\x97", "x", "\xFF"},
       {1, 1, 1, 1},
       "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD"},  // a cut character, a stray byte
      {TextCode::kShiftJis,
       "a\x93\xFA\x96\x7B",
       {"a", "\x93\xFA", "\x96\x7B"},
       {1, 2, 2},
       "a\x93\xFA\x96\x7B"},
      {TextCode::kShiftJis,
       "\x8E\x71"
       "q",
       {"\x8E\x71", "q"},
       {2, 1},
       "\x8E\x71q"},  // 子: 'q' is its 2nd byte
      {TextCode::kShiftJis,
       "\xB1\x82",
       {"\xB1", "\x82"},
       {1, 1},
       "\xB1?"},  // kana; a lead byte alone
      {TextCode::kShiftJis,
       "\x80\xA0\xFD\x1B",
       {"\x80", "\xA0", "\xFD", "\x1B"},
       {1, 1, 1, 2},
       "???^["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(characters(c.code, c.text), c.chars);
    std::size_t end = c.text.size();
    for (std::size_t i = c.chars.size(); i-- > 0;) {
      std::size_t start = char_start_before(c.code, c.text, end);
      EXPECT_EQ(c.text.substr(start, end - start), c.chars[i]);
      end = start;
    }
    std::string shown;
    int total = 0;
    for (std::size_t i = 0; i < c.chars.size(); ++i) {
      EXPECT_EQ(char_columns(c.code, c.chars[i]), c.columns[i]) << i;
      append_shown_char(c.code, c.chars[i], shown);
      total += c.columns[i];
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(text_columns(c.code, c.text), total);
  }
}

// Walking back finds the character's start however long the run before it: Shift-JIS second
// bytes that look like first bytes, a run of kanji without ASCII.
TEST(TextWidth, WalkingBackOverLongRuns) {
  std::string sjis;
  for (int i = 0; i < 300; ++i) sjis += "\x89\x9F";  // 魔... its second byte is a first byte too
  EXPECT_EQ(char_start_before(TextCode::kShiftJis, sjis, sjis.size()), sjis.size() - 2);
  EXPECT_EQ(char_start_before(TextCode::kShiftJis, "x" + sjis, sjis.size() + 1), sjis.size() - 1);
  std::string utf8;
  for (int i = 0; i < 300; ++i) utf8 += "語";
  EXPECT_EQ(char_start_before(TextCode::kUtf8, utf8, utf8.size()), utf8.size() - 3);
}

// The system's own texts as the console shows them: the prompt's width on each terminal.
TEST(TextWidth, SystemTextColumns) {
  const std::string prompt = "\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC>";  // 入力をどうぞ>
  EXPECT_EQ(system_text_columns(TextCode::kShiftJis, prompt), 13);
  EXPECT_EQ(system_text_columns(TextCode::kUtf8, prompt), 13);
  // ○ is two bytes in Shift-JIS, one column on a UTF-8 terminal; ｱ one byte, one column.
  EXPECT_EQ(system_text_columns(TextCode::kShiftJis, "\x81\x9B\xB1"), 3);
  EXPECT_EQ(system_text_columns(TextCode::kUtf8, "\x81\x9B\xB1"), 2);
  EXPECT_EQ(system_text_columns(TextCode::kUtf8, "a\r\n"), 1);  // controls count nothing
}

#include "platform/console_line.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"

namespace {

struct Result {
  int code;
  std::string text;
};

// Builds one line from `typed` (its LF already taken off) in a buffer of `size` bytes.
Result build(const std::string& typed, std::size_t size, Utf8Input* conv) {
  std::string buffer(size + 8, '\x55');
  ConsoleLine line;
  console_line_start(&line, buffer.data(), size, conv);
  for (char c : typed) console_line_add(&line, static_cast<unsigned char>(c));
  int code = console_line_finish(&line);
  for (std::size_t i = size; i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], '\x55') << "written past the buffer";
  std::string text(buffer.data());
  EXPECT_LT(text.size(), size);
  if (code >= 0) {
    EXPECT_EQ(static_cast<std::size_t>(code), text.size());
  }
  return {code, text};
}

struct Case {
  const char* what;
  std::string typed;
  std::size_t size;
  std::string kept;
};

// Bytes taken as they are (a pipe, a file, a terminal in another locale).
TEST(ConsoleLine, ShiftJisBytesTable) {
  const Case cases[] = {
      {"plain", "abc", 16, "abc"},
      {"CR before the LF is dropped", "abc\r", 16, "abc"},
      {"CR inside stays", "a\rb", 16, "a\rb"},
      {"empty", "", 16, ""},
      {"only CR", "\r", 16, ""},
      {"cut after size - 1 bytes", "abcdef", 4, "abc"},
      {"a kanji that does not fit is dropped whole", "ab\x82\xA0", 4, "ab"},
      {"a kanji that fits exactly", "a\x82\xA0" "b", 4, "a\x82\xA0"},
      {"half-width katakana are single bytes", "\xB1\xB2\xB3\xB4", 4, "\xB1\xB2\xB3"},
      {"UTF-8 bytes are not looked at", "\xC3\xA9", 16, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, c.size, nullptr);
    EXPECT_EQ(r.text, c.kept) << c.what;
    EXPECT_EQ(r.code, static_cast<int>(c.kept.size())) << c.what;
  }
}

class ConsoleLineUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_input_open(&conv_)); }
  void TearDown() override { utf8_input_close(&conv_); }
  Utf8Input conv_;
};

// Bytes typed as UTF-8: the limit is that of the Shift-JIS line, which never ends in half
// a character.
TEST_F(ConsoleLineUtf8, ConvertedLinesTable) {
  const std::string a = "\xE3\x81\x82";     // hiragana a: 3 bytes typed, 2 kept
  const std::string ka = "\xEF\xBD\xB6";    // half-width ka: 3 bytes typed, 1 kept
  const Case cases[] = {
      {"ASCII", "abc\r", 16, "abc"},
      {"kanji", "\xE6\x9D\xB1\xE4\xBA\xAC", 16, "\x93\x8C\x8B\x9E"},
      {"two of three characters fit", a + a + a, 6, "\x82\xA0\x82\xA0"},
      {"a character never split", "x" + a + a, 5, "x\x82\xA0"},
      {"one byte left over stays unused", "x" + a, 3, "x"},
      {"half-width katakana fill the buffer byte for byte", ka + ka + ka + ka, 4,
       "\xB6\xB6\xB6"},
      {"an ASCII character after a cut one is dropped too", "ab" + a + "c", 4, "ab"},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, c.size, &conv_);
    EXPECT_EQ(r.text, c.kept) << c.what;
    EXPECT_EQ(r.code, static_cast<int>(c.kept.size())) << c.what;
  }
}

TEST_F(ConsoleLineUtf8, AFullAnswerOfHalfWidthKatakanaFits) {
  std::string typed;
  for (std::size_t i = 0; i < kAnswerSize - 1; ++i) typed += "\xEF\xBD\xB6";  // 3069 bytes
  Result r = build(typed, kAnswerSize, &conv_);
  EXPECT_EQ(r.code, static_cast<int>(kAnswerSize - 1));
  EXPECT_EQ(r.text, std::string(kAnswerSize - 1, '\xB6'));
}

TEST_F(ConsoleLineUtf8, ALineWithACharacterShiftJisLacksIsRefused) {
  const Case cases[] = {
      {"e acute", "caf\xC3\xA9", 16, ""},
      {"emoji after kanji", "\xE6\x9D\xB1\xF0\x9F\x98\x80", 16, ""},
      {"in the part cut off", "abcdef\xC3\xA9", 4, ""},
      {"half a character at the end", "ab\xE3\x81", 16, ""},
      {"raw Shift-JIS bytes", "\x82\xA0", 16, ""},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, c.size, &conv_);
    EXPECT_EQ(r.code, kLineRefused) << c.what;
    EXPECT_EQ(r.text, "") << c.what;
  }
  // The next line starts clean, even after one that ended inside a character.
  ConsoleLine line;
  char buffer[8];
  console_line_start(&line, buffer, sizeof buffer, &conv_);
  console_line_add(&line, 0xE3);  // left half-typed: the line is never finished
  Result r = build("\xE3\x81\x84", 8, &conv_);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.text, "\x82\xA2");
}

}  // namespace

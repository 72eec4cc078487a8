#include "platform/console_line.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"

namespace {

struct Result {
  int code;
  std::string text;
};

// Builds one line from `typed` (its LF already taken off).
Result build(const std::string& typed, Utf8Input* conv) {
  std::string text = "left from before";
  ConsoleLine line;
  console_line_start(&line, &text, conv);
  for (char c : typed) console_line_add(&line, static_cast<unsigned char>(c));
  int code = console_line_finish(&line);
  if (code >= 0) {
    EXPECT_EQ(static_cast<std::size_t>(code), text.size());
  }
  return {code, text};
}

struct Case {
  const char* what;
  std::string typed;
  std::string kept;
};

// Bytes taken as they are (a pipe, a file, a terminal in another locale).
TEST(ConsoleLine, ShiftJisBytesTable) {
  const Case cases[] = {
      {"plain", "abc", "abc"},
      {"CR before the LF is dropped", "abc\r", "abc"},
      {"CR inside stays", "a\rb", "a\rb"},
      {"empty", "", ""},
      {"only CR", "\r", ""},
      {"kanji", "ab\x82\xA0", "ab\x82\xA0"},
      {"half-width katakana are single bytes", "\xB1\xB2\xB3\xB4", "\xB1\xB2\xB3\xB4"},
      {"UTF-8 bytes are not looked at", "\xC3\xA9", "\xC3\xA9"},
      {"a 0 byte is dropped", std::string("a\0b", 3), "ab"},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, nullptr);
    EXPECT_EQ(r.text, c.kept) << c.what;
    EXPECT_EQ(r.code, static_cast<int>(c.kept.size())) << c.what;
  }
}

// A line is whole up to the limit; one byte more and it is refused, not cut.
TEST(ConsoleLine, ALineIsWholeUpToTheLimit) {
  const std::string full(kMaxTypedLine, 'x');
  const struct {
    const char* what;
    std::string typed;
    int code;
  } cases[] = {
      {"the limit", full, static_cast<int>(kMaxTypedLine)},
      {"the limit and the CR of its line end", full + "\r", static_cast<int>(kMaxTypedLine)},
      {"one byte more", full + "y", kLineTooLong},
      {"far more", full + full, kLineTooLong},
  };
  for (const auto& c : cases) {
    Result r = build(c.typed, nullptr);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.text, c.code >= 0 ? full : "") << c.what;
  }
}

class ConsoleLineUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_input_open(&conv_)); }
  void TearDown() override { utf8_input_close(&conv_); }
  Utf8Input conv_;
};

TEST_F(ConsoleLineUtf8, ConvertedLinesTable) {
  const std::string a = "\xE3\x81\x82";  // hiragana a: 3 bytes typed, 2 kept
  const Case cases[] = {
      {"ASCII", "abc\r", "abc"},
      {"kanji", "\xE6\x9D\xB1\xE4\xBA\xAC", "\x93\x8C\x8B\x9E"},
      {"hiragana", a + "x" + a, "\x82\xA0x\x82\xA0"},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, &conv_);
    EXPECT_EQ(r.text, c.kept) << c.what;
    EXPECT_EQ(r.code, static_cast<int>(c.kept.size())) << c.what;
  }
}

// The limit is that of the Shift-JIS line: three typed bytes of a half-width katakana keep one.
TEST_F(ConsoleLineUtf8, TheLimitCountsTheConvertedLine) {
  std::string typed;
  for (std::size_t i = 0; i < kMaxTypedLine; ++i) typed += "\xEF\xBD\xB6";
  Result r = build(typed, &conv_);
  EXPECT_EQ(r.code, static_cast<int>(kMaxTypedLine));
  EXPECT_EQ(r.text, std::string(kMaxTypedLine, '\xB6'));
  EXPECT_EQ(build(typed + "\xEF\xBD\xB6", &conv_).code, kLineTooLong);
}

// A character Shift-JIS lacks is kept as `&#N;`, which is what a browser sends for it.
TEST_F(ConsoleLineUtf8, ACharacterShiftJisLacksIsAReference) {
  const Case cases[] = {
      {"e acute", "caf\xC3\xA9!", "caf&#233;!"},
      {"emoji after kanji", "\xE6\x9D\xB1\xF0\x9F\x98\x80", "\x93\x8C&#128512;"},
      {"full-width tilde", "\xEF\xBD\x9E", "\x81\x60"},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, &conv_);
    EXPECT_EQ(r.text, c.kept) << c.what;
    EXPECT_EQ(r.code, static_cast<int>(c.kept.size())) << c.what;
  }
}

TEST_F(ConsoleLineUtf8, ALineOfBytesThatAreNoUtf8IsRefused) {
  const Case cases[] = {
      {"a stray byte", "caf\xFF", ""},
      {"U+FFFD", "a\xEF\xBF\xBD", ""},
      {"half a character at the end", "ab\xE3\x81", ""},
      {"raw Shift-JIS bytes", "\x82\xA0", ""},
  };
  for (const Case& c : cases) {
    Result r = build(c.typed, &conv_);
    EXPECT_EQ(r.code, kLineRefused) << c.what;
    EXPECT_EQ(r.text, "") << c.what;
  }
  // The next line starts clean, even after one that ended inside a character.
  ConsoleLine line;
  std::string text;
  console_line_start(&line, &text, &conv_);
  console_line_add(&line, 0xE3);  // left half-typed: the line is never finished
  Result r = build("\xE3\x81\x84", &conv_);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.text, "\x82\xA2");
}

}  // namespace

/*
 * Tests the converter that turns typed UTF-8 into Shift-JIS, both over whole texts and one byte at
 * a time. The fixture opens one converter per test, and its helper feeds a text through it, ends
 * the text and folds the outcome into one string that a table row can be compared with. Because
 * the converter keeps its state between calls, the rows and repeated calls within a test also show
 * that nothing is left over from the text before.
 */
#include "platform/utf8_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A converter for each test, closed at the end.
class Utf8InputTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test's body, but TearDown still runs; closing a converter
  // that never opened does nothing to iconv.
  void SetUp() override { ASSERT_TRUE(utf8_input_open(&conv_)); }
  void TearDown() override { utf8_input_close(&conv_); }

  // Feeds `utf8` byte by byte; the Shift-JIS text, or "REFUSED" when any byte was refused
  // or the text ended inside a character.
  std::string convert(const std::string& utf8) {
    std::string out;
    bool refused = false;
    for (char byte : utf8) {
      char sjis[2] = {0, 0};
      // No character has this length, so a kChar that came without setting it fails the check
      // below.
      std::size_t n = 99;
      Utf8InputResult r = utf8_input_feed(&conv_, static_cast<unsigned char>(byte), sjis, &n);
      // Feeding goes on after a refusal, so the remaining bytes still pass through the converter;
      // what they give is dropped at the end.
      if (r == Utf8InputResult::kRefused) refused = true;
      if (r == Utf8InputResult::kChar) {
        EXPECT_TRUE(n == 1 || n == 2) << n;
        out.append(sjis, n);
      }
    }
    // Needed even after a refusal: it also clears a half-read character, which would otherwise
    // swallow the first bytes of the next text.
    if (utf8_input_end(&conv_) == Utf8InputResult::kRefused) refused = true;
    return refused ? "REFUSED" : out;
  }

  Utf8Input conv_;
};

struct Case {
  const char* what;
  std::string utf8;
  std::string sjis;  // "REFUSED" for a refused text
};

TEST_F(Utf8InputTest, CharactersTable) {
  const Case cases[] = {
      {"ASCII", "abc 123\t~\\", "abc 123\t~\\"},
      {"empty", "", ""},
      {"hiragana a", "\xE3\x81\x82", "\x82\xA0"},
      {"kanji", "\xE4\xBA\x9C", "\x88\x9F"},
      {"ideographic space", "\xE3\x80\x80", "\x81\x40"},
      {"half-width katakana a: one byte", "\xEF\xBD\xB1", "\xB1"},
      {"half-width middle dot", "\xEF\xBD\xA5", "\xA5"},
      {"fullwidth tilde", "\xEF\xBD\x9E", "\x81\x60"},
      {"wave dash as typed by input methods", "\xE3\x80\x9C", "\x81\x60"},
      {"minus sign", "\xE2\x88\x92", "\x81\x7C"},
      {"yen sign becomes the backslash byte", "\xC2\xA5", "\x5C"},
      {"NEC circled one", "\xE2\x91\xA0", "\x87\x40"},
      {"IBM extension kanji", "\xE9\xAB\x99", "\xFB\xFC"},
      {"mixed line", "Tokyo \xE6\x9D\xB1\xE4\xBA\xAC!", "Tokyo \x93\x8C\x8B\x9E!"},
      {"e acute has no Shift-JIS form", "caf\xC3\xA9", "REFUSED"},
      {"emoji has none", "\xF0\x9F\x98\x80", "REFUSED"},
      {"hangul has none", "\xEA\xB0\x80", "REFUSED"},
      {"C1 control has none", "\xC2\x80", "REFUSED"},
      {"raw Shift-JIS is not UTF-8", "\x82\xA0", "REFUSED"},
      {"lone continuation byte", "a\x80", "REFUSED"},
      {"overlong slash", "\xC0\xAF", "REFUSED"},
      {"overlong three-byte form", "\xE0\x80\xAF", "REFUSED"},
      {"surrogate", "\xED\xA0\x80", "REFUSED"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "REFUSED"},
      {"0xFF", "\xFF", "REFUSED"},
      {"character broken off by ASCII",
       "\xE3\x81"
       "a",
       "REFUSED"},
      {"text ends inside a character", "a\xE3\x81", "REFUSED"},
  };
  // Refusals arise at different steps: C0 AF fails at its first byte, which begins no character,
  // while E0 80 AF passes the length rule and is refused by iconv once its third byte is in.
  for (const Case& c : cases) EXPECT_EQ(convert(c.utf8), c.sjis) << c.what;
}

// E3 announces three bytes, so the first two calls only store theirs and the third converts.
TEST_F(Utf8InputTest, StepsOfOneCharacter) {
  char sjis[2];
  std::size_t n = 0;
  EXPECT_EQ(utf8_input_feed(&conv_, 0xE3, sjis, &n), Utf8InputResult::kMore);
  EXPECT_EQ(utf8_input_feed(&conv_, 0x81, sjis, &n), Utf8InputResult::kMore);
  EXPECT_EQ(utf8_input_feed(&conv_, 0x82, sjis, &n), Utf8InputResult::kChar);
  EXPECT_EQ(std::string(sjis, n), "\x82\xA0");
  EXPECT_EQ(utf8_input_end(&conv_), Utf8InputResult::kMore);  // ended between characters
}

TEST_F(Utf8InputTest, StartsAfreshAfterARefusal) {
  EXPECT_EQ(convert("\xC3\xA9"), "REFUSED");
  EXPECT_EQ(convert("\xE3\x81\x82"), "\x82\xA0");
  EXPECT_EQ(convert("\xE3\x81"), "REFUSED");  // half a character at the end is dropped
  EXPECT_EQ(convert("\xE3\x81\x84"), "\x82\xA2");
  // A refused character in the middle does not disturb the bytes after it.
  char sjis[2];
  std::size_t n = 0;
  EXPECT_EQ(utf8_input_feed(&conv_, 0xFF, sjis, &n), Utf8InputResult::kRefused);
  EXPECT_EQ(utf8_input_feed(&conv_, 'x', sjis, &n), Utf8InputResult::kChar);
  EXPECT_EQ(std::string(sjis, n), "x");
}

}  // namespace

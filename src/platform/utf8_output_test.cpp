#include "platform/utf8_output.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "testing/text_table.h"

namespace {

const std::string kFffd = kReplacementUtf8;

// A converter from the system's charset for each test, closed at the end.
class Utf8OutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_output_open(&conv_, kSystemCharset)); }
  void TearDown() override { utf8_output_close(&conv_); }

  // Converts `sjis` in pieces of `piece` bytes (0: in one write), then ends the stream.
  std::string convert(const std::string& sjis, std::size_t piece = 0) {
    std::string out;
    std::size_t step = piece ? piece : sjis.size();
    for (std::size_t i = 0; i < sjis.size(); i += step) {
      std::size_t n = sjis.size() - i < step ? sjis.size() - i : step;
      out += write(sjis.substr(i, n));
    }
    char end[3];
    out.append(end, utf8_output_finish(&conv_, end));
    return out;
  }

  // One write, without ending the stream; checks that the output stays within its room.
  std::string write(const std::string& sjis) {
    std::string out(utf8_output_room(sjis.size()) + 16, '\x55');
    std::size_t n = utf8_output_convert(&conv_, sjis.data(), sjis.size(), out.data());
    EXPECT_LE(n, utf8_output_room(sjis.size()));
    for (std::size_t i = utf8_output_room(sjis.size()); i < out.size(); ++i)
      EXPECT_EQ(out[i], '\x55') << "written past the room";
    out.resize(n);
    return out;
  }

  Utf8Output conv_;
};

struct Case {
  const char* what;
  std::string sjis;
  std::string utf8;
};

TEST_F(Utf8OutputTest, CharactersTable) {
  const Case cases[] = {
      {"ASCII and C0 controls pass", "abc\r\n\a\x1B[0m\t", "abc\r\n\a\x1B[0m\t"},
      {"backslash and tilde stay ASCII", "\x5C\x7E", "\x5C\x7E"},
      {"NUL passes", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"DEL passes", "\x7F", "\x7F"},
      {"hiragana a", "\x82\xA0", "\xE3\x81\x82"},
      {"kanji", "\x88\x9F", "\xE4\xBA\x9C"},
      {"ideographic space", "\x81\x40", "\xE3\x80\x80"},
      {"fullwidth reverse solidus", "\x81\x5F", "\xEF\xBC\xBC"},
      {"wave dash as fullwidth tilde", "\x81\x60", "\xEF\xBD\x9E"},
      {"radio mark", "\x81\x9B", "\xE2\x97\x8B"},
      {"check mark on", "\x81\xA1", "\xE2\x96\xA0"},
      {"trail byte 0x81 after a lead", "\x81\x81@", "\xEF\xBC\x9D@"},
      {"NEC circled one", "\x87\x40", "\xE2\x91\xA0"},
      {"IBM extension kanji", "\xFB\xFC", "\xE9\xAB\x99"},
      {"user-defined area", "\xF0\x40", "\xEE\x80\x80"},
      {"half-width katakana first", "\xA1", "\xEF\xBD\xA1"},
      {"progress mark", "\xA5", "\xEF\xBD\xA5"},
      {"half-width katakana a", "\xB1", "\xEF\xBD\xB1"},
      {"half-width katakana last", "\xDF", "\xEF\xBE\x9F"},
      {"0x80 is no character", "\x80", kFffd},
      {"0xA0 is no character", "\xA0", kFffd},
      {"0xFD is no character", "\xFD", kFffd},
      {"0xFE is no character", "\xFE", kFffd},
      {"0xFF is no character", "\xFF", kFffd},
      {"unassigned pair: one replacement", "\x85\x40", kFffd},
      {"lead before a blank", "\x81 x", kFffd + " x"},
      {"lead before a newline keeps the newline", "\x82\n", kFffd + "\n"},
      {"lead before DEL", "\x81\x7F", kFffd + "\x7F"},
      {"lead before 0xFD", "\x82\xFD", kFffd + kFffd},
      {"lead at the end", "ab\x82", "ab" + kFffd},
      {"a lead byte is also a trail byte", "\x82\x82\xA0", "\xEF\xBD\x82" + kFffd},
      {"invalid bytes never stop the output",
       "\xFF"
       "a\x80"
       "b\x82\xA0",
       kFffd + "a" + kFffd + "b\xE3\x81\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.sjis), c.utf8) << c.what;
}

// A UTF-8 terminal shows every text of the system as its readable form says.
TEST_F(Utf8OutputTest, SystemTextsConvertToTheirReadableForm) {
  for (const NamedText& t : kAllTexts) EXPECT_EQ(convert(t.bytes), t.readable) << t.name;
  EXPECT_EQ(convert(kTextProgressMark), "\xEF\xBD\xA5");
}

// Page text of every kind, as a run of writes: the result never depends on where the writes
// split it, a character's two bytes in separate writes included.
TEST_F(Utf8OutputTest, SplitWritesGiveTheSameText) {
  const std::string sjis =
      "Name\x81\x40\x82\xA0\x88\x9F\xA5\xB1\xDF\x80\xA0\x85\x40\x82\n\x81\x5F\xFB\xFC\xFF\x82";
  const std::string whole = convert(sjis);
  EXPECT_EQ(whole, "Name\xE3\x80\x80\xE3\x81\x82\xE4\xBA\x9C\xEF\xBD\xA5\xEF\xBD\xB1\xEF\xBE\x9F" +
                       kFffd + kFffd + kFffd + kFffd + "\n\xEF\xBC\xBC\xE9\xAB\x99" + kFffd +
                       kFffd);
  EXPECT_EQ(convert(sjis, 1), whole) << "byte by byte";
  for (std::size_t cut = 1; cut < sjis.size(); ++cut) {
    std::string two = write(sjis.substr(0, cut));
    two += write(sjis.substr(cut));
    char end[3];
    two.append(end, utf8_output_finish(&conv_, end));
    EXPECT_EQ(two, whole) << "split at " << cut;
  }
}

TEST_F(Utf8OutputTest, LeadByteWaitsForItsSecondByte) {
  EXPECT_EQ(write("a\x82"), "a");  // nothing of the character yet
  EXPECT_EQ(conv_.pending_lead, 0x82);
  EXPECT_EQ(write("\xA0"), "\xE3\x81\x82");
  EXPECT_EQ(conv_.pending_lead, -1);
  char end[3];
  EXPECT_EQ(utf8_output_finish(&conv_, end), 0u);  // nothing waits: the end adds nothing
  EXPECT_EQ(write(""), "");
}

TEST_F(Utf8OutputTest, TheWorstCaseFitsItsRoom) {
  // A waiting lead, then a byte that is no trail and no character: two replacements for one
  // byte; then leads before non-trails throughout.
  EXPECT_EQ(write("\x82"), "");
  EXPECT_EQ(write("\xFF"), kFffd + kFffd);
  std::string many;
  for (int i = 0; i < 100; ++i) many += "\x82\xFF";
  std::string expect;
  for (int i = 0; i < 200; ++i) expect += kFffd;
  EXPECT_EQ(convert(many), expect);
}

// Some CP932 tables map 0x80 to U+0080, a C1 control that a terminal acts on. A table that
// yields C1 controls (ISO-8859-1 does for 0x80) shows that they are left out and that the
// characters around them stay.
TEST(Utf8OutputC1, ControlsFromTheTableAreNotWritten) {
  Utf8Output conv;
  ASSERT_TRUE(utf8_output_open(&conv, "ISO-8859-1"));
  char out[utf8_output_room(8)];
  std::size_t n = utf8_output_convert(&conv,
                                      "a\x80"
                                      "b\xA0"
                                      "c",
                                      5, out);
  EXPECT_EQ(std::string(out, n),
            "ab\xC2\xA0"
            "c");                                      // U+0080 gone, U+00A0 is no control
  n = utf8_output_convert(&conv, "\x81\x9F", 2, out);  // a pair that yields U+0081 U+009F
  EXPECT_EQ(std::string(out, n), "");
  n = utf8_output_convert(&conv, "\x81\xC0", 2, out);  // U+0081 U+00C0: the second stays
  EXPECT_EQ(std::string(out, n), "\xC3\x80");
  utf8_output_close(&conv);
}

TEST(Utf8OutputOpen, UnknownCharsetLeavesItClosed) {
  Utf8Output conv;
  EXPECT_FALSE(utf8_output_open(&conv, "NO-SUCH-CHARSET-X"));
  utf8_output_close(&conv);  // closing a closed converter is harmless
}

}  // namespace

#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/limits.h"
#include "common/texts.h"
#include "testing/test_support.h"

namespace {

// What the hooks saw and give.
std::string typed;        // what the read hook hands out
std::size_t typed_pos;    // how much of it was handed out
std::string written[3];   // what the write hook got, by file descriptor
std::size_t typed_chunk;  // bytes handed out at most per read (0: all there are)

long read_typed(unsigned char* buffer, std::size_t size) {
  if (typed_chunk) size = std::min(size, typed_chunk);
  std::size_t n = std::min(size, typed.size() - typed_pos);
  std::memcpy(buffer, typed.data() + typed_pos, n);
  typed_pos += n;
  return static_cast<long>(n);
}

void record_write(int fd, const char* bytes, std::size_t len) { written[fd].append(bytes, len); }

class ConsoleHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    typed.clear();
    typed_pos = 0;
    typed_chunk = 0;
    for (std::string& w : written) w.clear();
    set_console_hooks(read_typed, record_write);
  }
  void TearDown() override { set_console_hooks(nullptr, nullptr); }
};

}  // namespace

// The doubles take the place of both streams: lines and keys come from the read hook, output
// goes to the write hook by its descriptor, and nothing touches the real descriptors.
TEST_F(ConsoleHooks, TakeThePlaceOfTheStreams) {
  typed = "first line\nxy";
  console_puts("prompt>");
  std::string line;
  EXPECT_EQ(console_read_line(line, true), 0);
  EXPECT_EQ(line, "first line");
  EXPECT_EQ(written[1], "prompt>");  // output is flushed before every read
  EXPECT_EQ(console_read_key(), 'x');
  EXPECT_EQ(console_read_key(), 'y');
  EXPECT_EQ(console_read_key(), -1);
  console_error_write("err", 3);
  EXPECT_EQ(written[2], "err");
}

// Setting the hooks again starts afresh: an ended input and unwritten output are forgotten.
TEST_F(ConsoleHooks, SettingThemAgainStartsAfresh) {
  EXPECT_EQ(console_read_key(), -1);
  console_puts("left in the buffer");
  typed = "k";
  typed_pos = 0;
  set_console_hooks(read_typed, record_write);
  EXPECT_EQ(console_read_key(), 'k');
  EXPECT_EQ(written[1], "");
}

// The keys console_read_key makes of what a terminal sends: an arrow or function key's escape
// sequence is one key, read whole; an ESC alone, or before a byte that starts no sequence,
// is the key ESC. Each case is typed at once and a byte at a time (the rest of a sequence
// read after its ESC); after the keys the input has ended.
TEST_F(ConsoleHooks, EscapeSequencesAreOneKey) {
  const std::string long_tail(40, ';');
  struct Case {
    std::string typed;
    std::vector<int> keys;
  } cases[] = {
      {"\x1b[C1", {kKeySequence, '1'}},     // right arrow (CSI)
      {"\x1bOA1", {kKeySequence, '1'}},     // up arrow (SS3)
      {"\x1b[15~1", {kKeySequence, '1'}},   // F5: parameters, then the final byte
      {"\x1b[1;5Db", {kKeySequence, 'b'}},  // Ctrl-left: a letter after it stays a key
      {"\x1b"
       "5",
       {27, '5'}},                         // ESC, then a digit of its own
      {"\x1b\x1b[A", {27, kKeySequence}},  // ESC, then an arrow
      {"\x1b", {27}},                      // ESC, then the end of the input
      {"\x1b[", {kKeySequence}},           // a sequence cut by the end
      {"\x1bO", {kKeySequence}},
      {"\x1b[[A1", {kKeySequence, '1'}},   // F1 of the Linux console
      {"\x1b[2\n", {kKeySequence, '\r'}},  // a byte no sequence holds stays
      {"\x1bO\n", {kKeySequence, '\r'}},
      // A sequence that never ends is a key of 32 bytes; the rest is read as keys.
      {"\x1b[" + long_tail + "C",
       [] {
         std::vector<int> k = {kKeySequence};
         k.insert(k.end(), 10, ';');
         k.push_back('C');
         return k;
       }()},
  };
  for (std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
    for (const Case& c : cases) {
      typed = c.typed;
      typed_pos = 0;
      typed_chunk = chunk;
      set_console_hooks(read_typed, record_write);
      std::vector<int> keys;
      for (int key; (key = console_read_key()) >= 0 && keys.size() < 64;) keys.push_back(key);
      EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.typed) << " chunk " << chunk;
    }
  }
}

// The bytes after a sequence stay in the one input stream: the next line gets them, whole.
TEST_F(ConsoleHooks, AnswerAfterAnArrowKeyIsClean) {
  typed = "\x1b[Cq=tokyo\n";
  EXPECT_EQ(console_read_key(), kKeySequence);
  std::string line;
  EXPECT_EQ(console_read_line(line, true), 0);
  EXPECT_EQ(line, "q=tokyo");
}

// Lines and formatted texts are whole: a typed line up to the limit, a text of any length.
TEST_F(ConsoleHooks, LongLinesAndTextsAreWhole) {
  const std::string answer(kMaxTypedLine, 'a');
  typed = answer + "\nnext\n";
  std::string line;
  EXPECT_EQ(console_read_line(line, true), 0);
  EXPECT_EQ(line, answer);
  EXPECT_EQ(console_read_line(line, false), 0);
  EXPECT_EQ(line, "next");
  EXPECT_EQ(console_read_line(line, true), -1);
  const std::string url(3 * kMaxUrl, 'u');
  console_printf("[URL:%s]", url.c_str());
  console_flush();
  EXPECT_EQ(written[1], "[URL:" + url + "]");
}

// A longer line is never cut: the program ends with the message that names the limit.
TEST(ConsoleLimits, ALineOverTheLimitEndsTheProgram) {
  test_support::ChildResult child = test_support::run_child(
      std::string(kMaxTypedLine + 1, 'a') + "\n",
      [] {
        std::string line;
        console_read_line(line, true);
        console_puts("returned");
      },
      0);
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.out, "");
  char message[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the system's own text
  std::snprintf(message, sizeof message, kTextLineTooLong, kMaxTypedLine);
#pragma GCC diagnostic pop
  EXPECT_EQ(child.err, "[" + std::string(message) + "]\a\n");
  EXPECT_NE(child.err.find("65536"), std::string::npos);
}

// A character of two bytes is one key, so that its second byte is never a key of its own: the
// second byte of 子 (0x8E 0x71) is 'q'. A lead byte that no second byte follows is a key.
TEST_F(ConsoleHooks, ShiftJisCharactersAreOneKey) {
  struct Case {
    std::string typed;
    std::vector<int> keys;
  } cases[] = {
      {"\x8E\x71q", {kKeyCharacter, 'q'}},  // 子, then q
      {"\x8E\x62\x8E\x66"
       "1",
       {kKeyCharacter, kKeyCharacter, '1'}},  // 資 (b), 守 (f)
      {"\xB1q", {0xB1, 'q'}},                 // a half-width kana, one byte
      {"\x82"
       "1",
       {0x82, '1'}},     // a lead byte before a byte that ends nothing
      {"\x82", {0x82}},  // a lead byte at the end
  };
  for (const Case& c : cases) {
    typed = c.typed;
    typed_pos = 0;
    set_console_hooks(read_typed, record_write);
    std::vector<int> keys;
    for (int key; (key = console_read_key()) >= 0;) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.typed);
  }
}

#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the hooks saw and give.
std::string typed;                // what the read hook hands out
std::size_t typed_pos;            // how much of it was handed out
std::string written[3];           // what the write hook got, by file descriptor

long read_typed(unsigned char* buffer, std::size_t size) {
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
  char line[80];
  EXPECT_EQ(console_read_line(line, sizeof line, true), 10);
  EXPECT_EQ(std::string(line), "first line");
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

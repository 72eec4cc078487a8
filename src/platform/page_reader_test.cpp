#include "platform/page_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string read_all() {
  std::string out;
  for (int c; (c = page_getc()) >= 0;) out += static_cast<char>(c);
  return out;
}

}  // namespace

TEST(PageReader, TextStreamRules) {
  struct Case {
    std::string page, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},           // CR LF is a newline
      {"a\rb", "ab"},                      // a lone CR is dropped too
      {"ab\x1A" "cd", "ab"},               // Ctrl-Z ends the page
      {"\x1A", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is page text
      {"\r\r\r", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    page_open_memory(c.page.data(), c.page.size());
    EXPECT_EQ(read_all(), c.text) << c.page;
    EXPECT_EQ(page_getc(), -1);  // the end stays the end
  }
}

TEST(PageReader, BlocksLargerThanTheBuffer) {
  // CRs and a Ctrl-Z beyond the first block, and a block of CRs only in between.
  std::string page(kPageBufferSize - 1, 'x');
  page += "\r\n";
  page += std::string(kPageBufferSize, '\r');
  page += "y\x1Az";
  page_open_memory(page.data(), page.size());
  std::string expect(kPageBufferSize - 1, 'x');
  expect += "\ny";
  EXPECT_EQ(read_all(), expect);
}

TEST(PageReader, ReadsAFile) {
  char path[] = "/tmp/vorna_page_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "<form>\r\n\x1A<x>", 11), 11);
  close(fd);
  ASSERT_EQ(page_open(path), 0);
  EXPECT_EQ(read_all(), "<form>\n");
  page_close();
  std::remove(path);
  EXPECT_EQ(page_open("/nonexistent/page"), -1);
}

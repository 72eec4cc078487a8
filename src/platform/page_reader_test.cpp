#include "platform/page_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "testing/test_support.h"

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
      {"a\r\nb\r\n", "a\nb\n"},          // CR LF is a newline
      {"a\rb\rc", "a\nb\nc"},            // a CR alone ends a line too
      {"a\r\r\nb\n\rc", "a\n\nb\n\nc"},  // each CR LF, CR and LF is one
      {"ab\x1A"
       "cd",
       "ab"},  // Ctrl-Z ends the page
      {"\x1A", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is page text
      {"\r\r\r", "\n\n\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    page_open_memory(c.page.data(), c.page.size());
    EXPECT_EQ(read_all(), c.text) << c.page;
    EXPECT_EQ(page_getc(), -1);  // the end stays the end
  }
}

TEST(PageReader, BlocksLargerThanTheBuffer) {
  // A CR LF split between the first two blocks, a block of CRs only, and a Ctrl-Z beyond.
  std::string page(kPageBufferSize - 1, 'x');
  page += "\r\n";
  page += std::string(kPageBufferSize, '\r');
  page += "y\x1Az";
  page_open_memory(page.data(), page.size());
  std::string expect(kPageBufferSize - 1, 'x');
  expect += std::string(kPageBufferSize + 1, '\n') + "y";
  EXPECT_EQ(read_all(), expect);
}

TEST(PageReader, ReadsAFile) {
  test_support::TempDir dir("page");
  const std::string path = dir.file("page");
  test_support::write_file(path, std::string("<form>\r\n\x1A<x>", 11));
  ASSERT_EQ(page_open(path.c_str()), 0);
  EXPECT_EQ(read_all(), "<form>\n");
  page_close();
  EXPECT_EQ(page_open("/nonexistent/page"), -1);
}

namespace {

// A page of `len` bytes with CR LF line ends, runs of CRs that cross block boundaries and a
// Ctrl-Z near its end: the text a file holding it must read as.
std::string awkward_page(std::size_t len) {
  std::string page;
  for (std::size_t i = 0; page.size() < len; ++i) {
    page += "<p>line " + std::to_string(i) + "</p>\r\n";
    if (i % 997 == 0) page += std::string(i % 5 + 1, '\r');
  }
  page.resize(len);
  for (std::size_t at = kPageBufferSize - 2; at + 4 < len; at += kPageBufferSize)
    page.replace(at, 4, "\r\r\r\r");
  page[len - 100] = '\x1A';
  return page;
}

// Every block taken, by page_refill alone: the text and how many bytes it has.
std::size_t refill_all(std::string* tail, std::size_t keep) {
  std::size_t total = 0;
  for (int c = page_refill(); c >= 0; c = page_refill()) {
    page_file.pos = page_file.end;
    total += page_file.end;
    if (tail) {
      tail->append(reinterpret_cast<const char*>(page_file.text), page_file.end);
      if (tail->size() > keep) tail->erase(0, tail->size() - keep);
    }
  }
  return total;
}

}  // namespace

TEST(PageReader, AFileReadsAsItsBytesInMemoryDo) {
  // Over several steps of the mapping, so that what was handed out is dropped on the way.
  const std::string page = awkward_page(4 * kPageStepSize + 12345);
  page_open_memory(page.data(), page.size());
  const std::string expect = read_all();
  ASSERT_LT(expect.size(), page.size());
  ASSERT_GT(expect.size(), 3 * kPageStepSize);

  test_support::TempDir dir("page");
  const std::string path = dir.file("page");
  test_support::write_file(path, page);
  ASSERT_EQ(page_open(path.c_str()), 0);
  EXPECT_TRUE(read_all() == expect);
  page_close();

  // A file that cannot be mapped (a pipe) is read a block at a time, to the same text.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    const char* p = page.data();
    for (std::size_t left = page.size(); left > 0;) {
      ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    close(fds[1]);
  });
  ASSERT_EQ(page_open(("/dev/fd/" + std::to_string(fds[0])).c_str()), 0);
  EXPECT_TRUE(read_all() == expect);
  page_close();
  writer.join();
  close(fds[0]);
}

TEST(PageReader, AFileLargerThanAWindowIsReadThrough) {
  // A sparse file: a window of NUL bytes, then the text that follows the window's end.
  test_support::TempDir dir("page");
  const std::string path = dir.file("page");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  const std::string tail = "<form>\r\nend";
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), kPageWindowSize - 3),
            static_cast<ssize_t>(tail.size()));
  close(fd);
  ASSERT_EQ(page_open(path.c_str()), 0);
  std::string last;
  EXPECT_EQ(refill_all(&last, 16), kPageWindowSize - 3 + tail.size() - 1);
  EXPECT_EQ(last, std::string(6, '\0') + "<form>\nend");
  page_close();
}

TEST(PageReader, AFileThatGrowsIsReadOn) {
  const std::string first(1000, 'a'), more(3 * kPageBufferSize, 'b');
  test_support::TempDir dir("page");
  const std::string path = dir.file("page");
  test_support::write_file(path, first);
  ASSERT_EQ(page_open(path.c_str()), 0);
  ASSERT_EQ(page_getc(), 'a');
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
  close(fd);
  EXPECT_TRUE("a" + read_all() == first + more);
  page_close();
}

TEST(PageReader, AFileCutShortWhileMappedEndsThePage) {
  // Another program empties the file after its first block was taken: reading the rest of
  // the mapping would raise SIGBUS. The page ends instead, with no more text than was there.
  const std::string page(4 * kPageStepSize, 'x');
  test_support::TempDir dir("page");
  const std::string path = dir.file("page");
  test_support::write_file(path, page);
  struct sigaction before, during, after;
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &before), 0);
  ASSERT_EQ(page_open(path.c_str()), 0);
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &during), 0);
  EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
  ASSERT_EQ(page_getc(), 'x');
  ASSERT_EQ(truncate(path.c_str(), 0), 0);
  EXPECT_EQ(refill_all(nullptr, 0), 0u);
  EXPECT_EQ(page_getc(), -1);
  page_close();
  // With the page closed a bus error is no longer the reader's: the earlier action is back.
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &after), 0);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

#include "driver/page_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/charset.h"
#include "common/limits.h"
#include "common/order_format.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/file_reads.h"
#include "platform/fresh_file.h"
#include "platform/process.h"
#include "request/charset_guess.h"
#include "request/convert_value.h"
#include "request/file_error.h"
#include "request/form_target.h"
#include "request/order_files.h"

namespace {


// The URL the page came from when httpget was redirected; page_argument then points here.
std::string final_url;

// The names of the files vorna writes in the working directory: '?' stands for a form letter
// A to Z, '#' for a form's number (one digit or more).
constexpr const char* kWorkingFiles[] = {
    kFetchedPage, kLocationFile, kConvertedPage, "tmp_d?.$$$", "tmp_i?.$$$", "tmp_d#.$$$",
    "tmp_i#.$$$", kConversionInput, kConversionOutput, kDefaultOrderName, "__ORDER_.bod",
    "__ORDER_.hed", kResponseHeaderFile, kResponseBodyFile};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool matches(const char* name, const char* pattern) {
  for (; *pattern; ++name, ++pattern) {
    if (*pattern == '#') {
      if (!is_digit(*name)) return false;
      while (is_digit(name[1])) ++name;
    } else if (*pattern == '?' ? *name < 'A' || *name > 'Z' : *pattern != *name) {
      return false;
    }
  }
  return *name == '\0';
}

bool same_directory(const char* a, const char* b) {
  struct stat sa, sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// True when the page argument names one of vorna's own files in the working directory
// (however the path reaches it): the run would overwrite the page before, or while, it is read.
bool is_working_file(const char* page) {
  const char* slash = std::strrchr(page, '/');
  const char* base = slash ? slash + 1 : page;
  bool working = false;
  for (const char* pattern : kWorkingFiles) working = working || matches(base, pattern);
  if (!working) return false;
  if (!slash) return true;
  char dir[PATH_MAX];
  std::size_t len = slash == page ? 1 : static_cast<std::size_t>(slash - page);
  if (len >= sizeof dir) return false;  // longer than any path the system opens
  std::memcpy(dir, page, len);
  dir[len] = '\0';
  return same_directory(dir, ".");
}

// The first line of what httpget left in tmp_loc.$$$, into `url`; false when the file is
// missing or holds no URL. A URL longer than kMaxUrl ends the program, as a typed one does:
// actions resolved against a cut URL would go to the wrong place.
bool read_final_url(std::string* url) {
  int fd = ::open(kLocationFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string text(kMaxUrl + 2, '\0');  // one byte more than a URL that fits, and the NUL
  read_to_end(fd, text.data(), text.size());
  ::close(fd);
  text.resize(std::strcspn(text.c_str(), "\r\n"));
  if (text.size() > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
  if (!is_url(text.c_str())) return false;
  *url = text;
  return true;
}

// A local page must be a regular file that can be read: a device or a FIFO would feed nkf
// without end, and a missing or unreadable file would have nkf's own errors stand for the
// program's. Refused before anything runs or is written.
void check_page_file(const char* page) {
  if (is_working_file(page)) fatal_file_error(kTextPageIsWorkingFile, page);
  struct stat st;
  int fd = -1;
  if (::stat(page, &st) != 0 || !S_ISREG(st.st_mode) ||
      (fd = ::open(page, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
    fatal_file_error(kTextCannotCreate, page);
  ::close(fd);
}

// The files the outside programs write are made afresh by vorna first, before any of them
// runs: a link left under the name is removed (one that points at the page too, through which
// nkf would truncate the page it reads), and nkf writes into vorna's own owner-only file. A
// page an earlier run left thus never stands in for this one's, even when a program reports
// success without writing.
void make_output_files(bool fetch) {
  if (fetch && fresh_file_make(kFetchedPage) != 0)
    fatal_file_error(kTextCannotCreate, kFetchedPage);
  // httpget writes the final URL anew after a fetch; one that an earlier run (or anyone else)
  // left must never stand for this page's URL.
  if (fetch && ::unlink(kLocationFile) != 0 && errno != ENOENT)
    fatal_file_error(kTextCannotCreate, kLocationFile);
  if (fresh_file_make(kConvertedPage) != 0) fatal_error("%s", kTextDecodedFileCannotOpen);
}

// Fetches the page at exactly the URL typed. Where httpget was redirected, the page's own URL
// is the one it ended at: the forms' actions are resolved against that.
void fetch_page() {
  const char* argv[] = {"httpget.exe", form_target.page_argument, kFetchedPage, nullptr};
  if (run_program("httpget", argv) != 0) {
    ::unlink(kFetchedPage);  // vorna's own empty file: a failed fetch leaves no page behind
    fatal_error("%s", kTextFetchFailed);
  }
  if (read_final_url(&final_url)) form_target.page_argument = final_url.c_str();
}

// The page is guessed at only when the kanji-code question is asked (request/charset_guess).
void convert_page(const char* page) {
  set_guess_page(page);
  console_puts(kTextConverting);
  const char* argv[] = {"nkf.exe", "-sO", page, kConvertedPage, nullptr};
  if (run_program("nkf", argv) != 0) fatal_error("%s", kTextNkfFailed);
}


}  // namespace

void prepare_page(bool url) {
  if (url) {
    if (std::strlen(form_target.page_argument) > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
    make_output_files(true);
    fetch_page();
    convert_page(kFetchedPage);
  } else {
    check_page_file(form_target.page_argument);
    make_output_files(false);
    convert_page(form_target.page_argument);
  }
}

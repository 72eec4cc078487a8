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
#include "common/charset_labels.h"
#include "common/limits.h"
#include "common/order_format.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/file_reads.h"
#include "platform/fresh_file.h"
#include "platform/process.h"
#include "request/answer_page.h"
#include "request/charset_guess.h"
#include "request/convert_value.h"
#include "request/form_target.h"
#include "request/order_files.h"
#include "request/working_files.h"

namespace {

// The longest Content-Type value taken from the fetch; the charset stands near its start.
constexpr std::size_t kContentTypeSize = 1024;

// The URL the page came from when httpget was redirected, or the URL of an answer that became
// the page; page_argument then points here.
std::string page_url;

// The URL httpget left in tmp_loc.$$$, into `url`; false when the file is missing or holds no
// URL. A URL longer than kMaxUrl ends the program, as a typed one does: actions resolved
// against a cut URL would go to the wrong place.
bool read_final_url(std::string* url) {
  UrlFile found = read_url_file(kLocationFile, url);
  if (found == UrlFile::kTooLong) fatal_limit(kTextUrlTooLong, kMaxUrl);
  return found == UrlFile::kUrl;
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
  // httpget writes the final URL, the answer's type and its cookies anew after a fetch; what an
  // earlier run (or anyone else) left must never stand for this page's, nor cookies of
  // another run go with a local page's form.
  const char* const fetch_files[] = {kLocationFile, kContentTypeFile, kCookieJarFile};
  for (const char* left : fetch_files)
    if (::unlink(left) != 0 && errno != ENOENT) fatal_file_error(kTextCannotCreate, left);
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
  if (read_final_url(&page_url)) form_target.page_argument = page_url.c_str();
}

// The converted page stands empty, as vorna made it, until nkf writes into it: an nkf that
// reports success without writing a page of something has failed, or its output would pass
// for a page without a form. An empty page gives an empty conversion, which is no failure.
bool converted_nothing(const char* page) {
  struct stat converted, original;
  return ::stat(kConvertedPage, &converted) == 0 && converted.st_size == 0 &&
         ::stat(page, &original) == 0 && original.st_size > 0;
}

// The Content-Type the fetch left in tmp_typ.$$$; "" when there is none.
std::string fetched_content_type() {
  char type[kContentTypeSize] = "";
  int fd = ::open(kContentTypeFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    read_to_end(fd, type, sizeof type);
    ::close(fd);
  }
  return type;
}

// The code the page names before its markup: a byte order mark, else the charset of the
// HTTP header of the answer it came in (`content_type`; "" for a page read from a file). It
// holds for the whole page: the meta tags of the scan change it no more.
void take_named_charset(const char* page, const std::string& content_type) {
  std::int16_t code = kCharsetUnknown;
  int fd = ::open(page, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    unsigned char start[3];
    ssize_t got = ::read(fd, start, sizeof start);  // a regular file: one read gives them
    ::close(fd);
    code = charset_of_bom(start, got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  if (code == kCharsetUnknown) code = charset_of_content_type(content_type.c_str());
  if (code == kCharsetUnknown) return;
  charset_code = code;
  charset_locked = true;
}

// The page is guessed at only when the kanji-code question is asked (request/charset_guess).
// False when nkf failed.
bool convert_page(const char* page) {
  set_guess_page(page);
  console_puts(kTextConverting);
  const char* argv[] = {"nkf.exe", "-sO", page, kConvertedPage, nullptr};
  return run_program("nkf", argv) == 0 && !converted_nothing(page);
}

}  // namespace

void prepare_page(bool url) {
  const char* page = form_target.page_argument;
  if (url) {
    if (std::strlen(form_target.page_argument) > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
    make_output_files(true);
    fetch_page();
    page = kFetchedPage;
    take_named_charset(page, fetched_content_type());
  } else {
    check_page_file(page);
    make_output_files(false);
    take_named_charset(page, "");
  }
  if (!convert_page(page)) fatal_error("%s", kTextNkfFailed);
}

bool prepare_answer_page(const std::string& url, const std::string& content_type) {
  page_url = url;
  form_target.page_argument = page_url.c_str();
  reset_charset();  // the code, its lock and nkf's guess were the page's before
  if (fresh_file_make(kConvertedPage) != 0) return false;
  take_named_charset(kResponseBodyFile, content_type);
  return convert_page(kResponseBodyFile);
}

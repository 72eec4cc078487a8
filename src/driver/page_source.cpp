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
#include "scanner/scan_options.h"

namespace {

// The longest Content-Type value taken from the fetch; the charset stands near its start.
constexpr std::size_t kContentTypeSize = 1024;

// The URL the page came from when httpget was redirected, or the URL of an answer that became
// the page; page_argument then points here.
std::string page_url;

// The file the scan reads: the converted page, or a UTF-8 page as it came.
const char* scanned_page = kConvertedPage;

// The page as it came (fetched, local or an answer), for a scan of it again in UTF-8.
const char* source_page = nullptr;

// True when the page's first bytes could be UTF-8 text: no UTF-16 byte order mark and no 0
// byte, which a UTF-16 page has and nkf must convert.
bool plain_start = false;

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

// The first `size` bytes of the page (fewer when it is shorter): only these, never the rest.
std::size_t read_start(int fd, unsigned char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// The code the page names before its markup, as a browser finds it before it decodes the page:
// a byte order mark, else the charset of the HTTP header of the answer it came in
// (`content_type`; "" for a page read from a file), else the first meta tag among its first
// bytes that names a code vorna knows, when that is UTF-8 (a meta tag of another code is left
// to the scan, as before). It holds for the whole page: the meta tags of the scan change it no
// more. Returns true when the page is UTF-8 text that needs no conversion: named UTF-8, without
// a UTF-16 byte order mark and without a 0 byte among its first bytes (a UTF-16 page, which is
// sent in UTF-8 too, has them: nkf converts that one).
bool take_named_charset(const char* page, const std::string& content_type) {
  std::int16_t code = kCharsetUnknown;
  unsigned char start[kPrescanBytes];
  std::size_t len = 0;
  int fd = ::open(page, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    len = read_start(fd, start, sizeof start);
    ::close(fd);
    code = charset_of_bom(start, len);
  }
  if (code == kCharsetUnknown) code = charset_of_content_type(content_type.c_str());
  if (code == kCharsetUnknown && charset_of_meta_prescan(start, len) == kCharsetUtf8)
    code = kCharsetUtf8;
  const bool utf16_mark = len >= 2 && ((start[0] == 0xFE && start[1] == 0xFF) ||
                                       (start[0] == 0xFF && start[1] == 0xFE));
  plain_start = !utf16_mark && std::memchr(start, 0, len) == nullptr;
  if (code == kCharsetUnknown) return false;
  charset_code = code;
  charset_locked = true;
  return code == kCharsetUtf8 && plain_start;
}

// The page is guessed at only when the kanji-code question is asked (request/charset_guess).
// A UTF-8 page is scanned as it came: its form files hold UTF-8. False when nkf failed.
bool convert_page(const char* page, bool utf8) {
  set_guess_page(page);
  // Each page anew: the answer of a UTF-8 page may be Shift-JIS, and the other way round.
  scanned_page = utf8 ? page : kConvertedPage;
  scan_options.utf8_page = utf8 ? 1 : 0;
  source_page = page;
  // A page whose code nothing named may be UTF-8 after all: the question can say so.
  charset_rescan_utf8 = !utf8 && !charset_locked && plain_start;
  if (utf8) return true;
  console_puts(kTextConverting);
  const char* argv[] = {"nkf.exe", "-sO", page, kConvertedPage, nullptr};
  return run_program("nkf", argv) == 0 && !converted_nothing(page);
}

}  // namespace

void prepare_page(bool url) {
  const char* page = form_target.page_argument;
  bool utf8 = false;
  if (url) {
    if (std::strlen(form_target.page_argument) > kMaxUrl) fatal_limit(kTextUrlTooLong, kMaxUrl);
    make_output_files(true);
    fetch_page();
    page = kFetchedPage;
    utf8 = take_named_charset(page, fetched_content_type());
  } else {
    check_page_file(page);
    make_output_files(false);
    utf8 = take_named_charset(page, "");
  }
  if (!convert_page(page, utf8)) fatal_error("%s", kTextNkfFailed);
}

bool prepare_answer_page(const std::string& url, const std::string& content_type) {
  page_url = url;
  form_target.page_argument = page_url.c_str();
  reset_charset();  // the code, its lock and nkf's guess were the page's before
  if (fresh_file_make(kConvertedPage) != 0) return false;
  return convert_page(kResponseBodyFile, take_named_charset(kResponseBodyFile, content_type));
}

const char* page_to_scan() { return scanned_page; }

void take_page_as_utf8() {
  charset_code = kCharsetUtf8;
  charset_locked = true;
  charset_rescan_utf8 = false;
  scanned_page = source_page;
  scan_options.utf8_page = 1;
}

#include "driver/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "common/texts.h"
#include "dialogue/form_playback.h"
#include "driver/driver_state.h"
#include "driver/fatal.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fresh_file.h"
#include "platform/page_reader.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "request/file_error.h"
#include "scanner/form_scan.h"

namespace {

// The converted page's open message, ASCII like the scanner's own.
constexpr char kDecodedCannotOpen[] = "\n decoded file can't open.\n\n";
constexpr char kFetchedPage[] = "tmp_url.$$$";    // the page as httpget fetched it
constexpr char kConvertedPage[] = "tmp_txt.$$$";  // the page in Shift-JIS, as nkf wrote it

bool is_url(const char* argument) {
  return std::strncmp(argument, "http://", 7) == 0 || std::strncmp(argument, "HTTP://", 7) == 0;
}

// The names of the files vorna writes in the working directory, '?' for a form letter A to Z.
constexpr const char* kWorkingFiles[] = {
    kFetchedPage, kConvertedPage, "tmp_d?.$$$", "tmp_i?.$$$", "__TMP___", "__TMP2__",
    "__ORDER_", "__ORDER_.bod", "__ORDER_.hed", "__HEAD__", "__BODY__"};

bool matches(const char* name, const char* pattern) {
  for (; *pattern; ++name, ++pattern)
    if (*pattern == '?' ? *name < 'A' || *name > 'Z' : *pattern != *name) return false;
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
// nkf would truncate the page it reads), and nkf writes into vorna's own owner-only file. A page an earlier run left thus never stands in
// for this one's, even when a program reports success without writing.
void make_output_files(bool fetch) {
  if (fetch && fresh_file_make(kFetchedPage) != 0)
    fatal_file_error(kTextCannotCreate, kFetchedPage);
  if (fresh_file_make(kConvertedPage) != 0) fatal_error("%s", kDecodedCannotOpen);
}

void fetch_page() {
  const char* argv[] = {"httpget.exe", base_url, kFetchedPage, nullptr};
  if (run_program("httpget", argv) != 0) fatal_error("%s", kTextFetchFailed);
}

void convert_page(const char* page) {
  console_puts(kTextConverting);
  const char* argv[] = {"nkf.exe", "-sO", page, kConvertedPage, nullptr};
  if (run_program("nkf", argv) != 0) fatal_error("%s", kTextNkfFailed);
}

void scan_page() {
  if (page_open(kConvertedPage) != 0) fatal_error("%s", kDecodedCannotOpen);
  form_count = 0;
  console_puts(kTextScanning);
  while (scan_form() == 0) {
  }
  if (form_count == 0) fatal_error("%s", kTextNoFormTag);
  console_puts("\n");
}

}  // namespace

// Walks the forms forward and back, from the first again after the last. Ends only through
// the dialogue, the submission menu or a fatal error; or here, when no form is offered at all
// (every form was skipped in one whole round), which would otherwise go round forever.
void navigate_forms() {
  const std::int16_t scanned_code = charset_code;
  std::int8_t form = 1;
  int skipped_in_a_row = 0;
  for (;;) {
    charset_code = scanned_code;
    set_base_url(page_argument);
    std::uint8_t key = play_form(form);
    skipped_in_a_row = form_skipped ? skipped_in_a_row + 1 : 0;
    if (skipped_in_a_row >= form_count) fatal_error("%s", kTextNoFormOffered);
    form = static_cast<std::int8_t>(key == 'b' ? form - 1 : form + 1);
    if (form <= 0 || form > form_count) {
      console_puts(kTextWrapped);
      console_putc('\a');
      form = 1;
    }
  }
}

void show_usage() {
  console_error_printf("-------     vorna  Ver 0.03b   -------\n");
  console_error_printf("Fills in and submits the forms of a web page on the console.\n");
  console_error_printf("Usage : vorna [-e] <url> (or htm file) \n");
}

int set_base_url(const char* argument) {
  base_url[0] = '\0';
  action_text[0] = '\0';
  if (!is_url(argument)) return 0;
  std::size_t len = strnlen(argument, kUrlSize - 2);
  std::memcpy(base_url, argument, len);  // a longer URL is refused by the driver before use
  if (base_url[len - 1] != '/') base_url[len++] = '/';
  base_url[len] = '\0';
  return 1;
}

int parse_options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (argv[i][1] == 'e') every_form = 1;
      continue;
    }
    page_argument = argv[i];
    return set_base_url(argv[i]) ? i + kPageIsUrl : i;
  }
  return argc;
}

void vorna_main(int argc, char** argv) {
  open_standard_streams();
  terminal_setup();
  if (argc < 2 || argc >= kPageIsUrl) {  // no page argument, or more than its index can say
    show_usage();
    end_program(255);
  }
  reset_scan_state();
  int found = parse_options(argc, argv);
  if (found == argc) {  // only options: there is no page to read
    show_usage();
    end_program(255);
  }
  if (found & kPageIsUrl) {
    if (std::strlen(page_argument) > kMaxUrlArgument) fatal_error("%s", kTextUrlTooLong);
    make_output_files(true);
    fetch_page();
    convert_page(kFetchedPage);
  } else {
    check_page_file(page_argument);
    make_output_files(false);
    convert_page(page_argument);
  }
  scan_page();
  navigate_forms();
}

#include "driver/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "common/charset.h"
#include "common/texts.h"
#include "dialogue/form_playback.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "platform/page_reader.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "request/form_target.h"
#include "scanner/form_scan.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

namespace {

constexpr char kFetchedPage[] = "tmp_url.$$$";    // the page as httpget fetched it
constexpr char kConvertedPage[] = "tmp_txt.$$$";  // the page in Shift-JIS, as nkf wrote it

// A page an earlier run left must never stand in for this one's: a program that reports
// success without writing its file would have that page's forms offered, and sent to their
// targets. So the file goes before the program that makes it runs; where it cannot go (a
// directory that is not writable) the program has to overwrite it.
void remove_earlier(const char* name) { ::unlink(name); }

// True when the two names are one existing file (a page argument that is the converted page).
bool same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void fetch_page() {
  remove_earlier(kFetchedPage);
  const char* argv[] = {"httpget.exe", form_target.base_url, kFetchedPage, nullptr};
  if (run_program("httpget", argv) != 0) fatal_error("%s", kTextFetchFailed);
}

void convert_page(const char* page) {
  console_puts(kTextConverting);
  if (!same_file(page, kConvertedPage)) remove_earlier(kConvertedPage);
  const char* argv[] = {"nkf.exe", "-sO", page, kConvertedPage, nullptr};
  if (run_program("nkf", argv) != 0) fatal_error("%s", kTextNkfFailed);
}

void scan_page() {
  if (page_open(kConvertedPage) != 0) fatal_error("%s", kTextDecodedFileCannotOpen);
  console_puts(kTextScanning);
  if (scan_open_page() == 0) fatal_error("%s", kTextNoFormTag);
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
    set_base_url(form_target.page_argument);
    std::uint8_t key = play_form(form);
    skipped_in_a_row = replay.form_skipped ? skipped_in_a_row + 1 : 0;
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
  console_error_printf("%s", kTextUsage);
}

int parse_options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (argv[i][1] == 'e') scan_options.every_form = 1;
      continue;
    }
    form_target.page_argument = argv[i];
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
    if (std::strlen(form_target.page_argument) > kMaxUrlArgument) fatal_error("%s", kTextUrlTooLong);
    fetch_page();
    convert_page(kFetchedPage);
  } else {
    convert_page(form_target.page_argument);
  }
  scan_page();
  navigate_forms();
}

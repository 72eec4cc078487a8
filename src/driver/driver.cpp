#include "driver/driver.h"

#include <unistd.h>

#include <cstdint>

#include "common/charset.h"
#include "common/form_format.h"
#include "common/texts.h"
#include "dialogue/form_playback.h"
#include "driver/answer_step.h"
#include "driver/page_source.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "platform/page_reader.h"
#include "platform/std_streams.h"
#include "platform/terminal.h"
#include "request/form_target.h"
#include "request/submission_menu.h"
#include "scanner/form_scan.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

namespace {

// One run a directory: a second run in it would write its form files, conversions and
// requests over this one's while it waits at a prompt. Before anything is written.
void lock_directory() {
  DirectoryLock lock = directory_lock_take();
  if (lock == DirectoryLock::kHeld) fatal_error("%s", kTextDirectoryInUse);
  if (lock == DirectoryLock::kCannotOpen) fatal_file_error(kTextCannotCreate, ".");
}

// UTF8 was chosen at the kanji-code question of a converted page: the page is scanned again as
// it came, so that its values reach the request as the page has them. The form the user was
// at is played anew (the last one when the page now holds fewer).
int scan_again_as_utf8(int form) {
  const int before = form_count;
  take_page_as_utf8();
  const int forms = scan_converted_page();
  console_puts("\n");
  remove_form_files_after(forms, before);
  if (forms == 0) fatal_error("%s", kTextNoFormTag);
  return form < forms ? form : forms;
}

// Walks the forms of the page forward and back, from the first again after the last, until
// one is sent. Ends the program through the dialogue, the submission menu or a fatal error; or
// here, when no form is offered at all (every form was skipped in one whole round), which
// would otherwise go round forever.
void walk_forms() {
  std::int16_t scanned_code = charset_code;
  set_page_url(form_target.page_argument);
  int form = 1;
  int skipped_in_a_row = 0;
  for (;;) {
    charset_code = scanned_code;
    const Step step = play_form(form);
    if (step == Step::kAnswered) return;
    if (step == Step::kUtf8Chosen) {
      form = scan_again_as_utf8(form);
      scanned_code = charset_code;
      skipped_in_a_row = 0;
      continue;
    }
    skipped_in_a_row = replay.form_skipped ? skipped_in_a_row + 1 : 0;
    if (skipped_in_a_row >= form_count) fatal_error("%s", kTextNoFormOffered);
    form = step == Step::kBack ? form - 1 : form + 1;
    if (form <= 0 || form > form_count) {
      console_puts(kTextWrapped);
      console_putc('\a');
      form = 1;
    }
  }
}

}  // namespace

void remove_form_files_after(int last, int before) {
  for (int form = last + 1; form <= before; ++form)
    for (char which : {'d', 'i'}) ::unlink(form_file_name("", which, form).c_str());
}

int scan_converted_page() {
  if (page_open(page_to_scan()) != 0) fatal_error("%s", kTextDecodedFileCannotOpen);
  console_puts(kTextScanning);
  return scan_open_page();
}

// Each page's forms, then the answer of the one sent, as long as the user goes on with it.
void navigate_forms() {
  for (;;) {
    walk_forms();
    go_on_with_answer();
  }
}

void show_usage() { console_error_printf("%s", kTextUsage); }

int parse_options(int argc, char** argv, bool* page_is_url) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (argv[i][1] == 'e') scan_options.every_form = 1;
      continue;
    }
    form_target.page_argument = argv[i];
    *page_is_url = set_page_url(argv[i]);
    return i;
  }
  return argc;
}

void vorna_main(int argc, char** argv) {
  open_standard_streams();
  report_memory_exhaustion();
  terminal_setup();
  if (argc < 2) {  // no page argument
    show_usage();
    end_program(ExitCode::kFailure);
  }
  reset_scan_state();
  bool page_is_url = false;
  int found = parse_options(argc, argv, &page_is_url);
  if (found == argc) {  // only options: there is no page to read
    show_usage();
    end_program(ExitCode::kFailure);
  }
  lock_directory();
  prepare_page(page_is_url);
  if (scan_converted_page() == 0) fatal_error("%s", kTextNoFormTag);
  console_puts("\n");
  navigate_forms();
}

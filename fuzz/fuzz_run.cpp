#include "fuzz_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/charset.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_playback.h"
#include "dialogue/page_text.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/page_reader.h"
#include "platform/process.h"
#include "request/charset_guess.h"
#include "request/field_table.h"
#include "request/form_target.h"
#include "request/order_files.h"
#include "scanner/form_files.h"
#include "scanner/form_scan.h"
#include "scanner/scan_options.h"

std::jmp_buf fuzz_exit;

namespace {

struct FuzzState {
  bool set_up;                  // fuzz_setup has run
  char dir[4096];               // the working directory
  const std::uint8_t* answers;  // what the user types in this run
  std::size_t answers_left;     // bytes of it not yet read
  std::uint8_t program_flags;   // kHttpgetFails ... kViewerFails
  int pending_lead;             // standard output: a lead byte waiting for its trail byte
  const std::uint8_t* answer;   // what a send is answered with (an HTML page), or nullptr
  std::size_t answer_len;       // bytes of it
};
FuzzState fuzz = {false, "", nullptr, 0, 0, -1, nullptr, 0};

[[noreturn]] void fail(const char* what, int byte) {
  std::fprintf(stderr, "vorna fuzz: %s (0x%02X)\n", what, byte);
  std::abort();
}

// Standard output is checked as the terminal would get it: characters only, no control byte
// but the dialogue's own CR, LF, BEL and BS, whatever the page holds. Standard error is
// dropped: it repeats only names the user typed.
void on_write(int fd, const char* bytes, std::size_t len) {
  if (fd != 1) return;
  for (std::size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (fuzz.pending_lead >= 0) {
      if (!is_sjis_trail(c)) fail("a lead byte without its trail byte on standard output", c);
      fuzz.pending_lead = -1;
    } else if (is_sjis_lead(c)) {
      fuzz.pending_lead = c;
    } else if (is_control_byte(c) && c != '\r' && c != '\n' && c != '\a' && c != '\b') {
      fail("a control byte on standard output", c);
    }
  }
}

// Typed input comes from the fuzz input. A '/' is typed as '_', so that a saved request can
// never be written outside the working directory.
long on_read(unsigned char* buffer, std::size_t size) {
  std::size_t n = fuzz.answers_left < size ? fuzz.answers_left : size;
  for (std::size_t i = 0; i < n; ++i) buffer[i] = fuzz.answers[i] == '/' ? '_' : fuzz.answers[i];
  fuzz.answers += n;
  fuzz.answers_left -= n;
  return static_cast<long>(n);
}

[[noreturn]] void on_end(int) { std::longjmp(fuzz_exit, 1); }

bool copy_file(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  if (!in) return false;
  std::FILE* out = std::fopen(to, "wb");
  bool ok = out != nullptr;
  char buffer[4096];
  for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    ok = std::fwrite(buffer, 1, n, out) == n;
  if (out && std::fclose(out) != 0) ok = false;
  std::fclose(in);
  return ok;
}

bool write_bytes(const char* name, const void* bytes, std::size_t len) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return false;
  bool ok = std::fwrite(bytes, 1, len, out) == len;
  return std::fclose(out) == 0 && ok;
}

// A send stores its answer as httpget does: an HTML page from the URL below, when the run has
// one to answer with (fuzz_answer_page).
int answer_send() {
  static const char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  static const char kUrl[] = "http://fuzz.example/answer.cgi";
  if (fuzz.answer == nullptr) return 0;
  bool ok = write_bytes("__HEAD__", kHead, sizeof kHead - 1) &&
            write_bytes("__BODY__", fuzz.answer, fuzz.answer_len) &&
            write_bytes("__URL___", kUrl, sizeof kUrl - 1);
  return ok ? 0 : -1;
}

// nkf converts a page or an answer "into" its code by copying it; httpget sends nothing but
// stores an answer for a send. The flags decide which of them fails.
int on_run(const char* file, const char* const argv[]) {
  if (std::strcmp(file, "httpget") == 0) {
    if (fuzz.program_flags & kHttpgetFails) return -1;
    return argv[1] && argv[1][0] == '@' ? answer_send() : 0;
  }
  if (std::strcmp(file, "nkf") != 0 || !argv[1] || !argv[2] || !argv[3]) return -1;
  // "-sO PAGE OUT" converts a page (an answer's), "-e -O IN OUT" an answer.
  const bool page = std::strcmp(argv[1], "-sO") == 0;
  const char* in = page ? argv[2] : argv[3];
  const char* out = page ? argv[3] : argv[4];
  if (!out) return -1;
  if (fuzz.program_flags & kNkfFails) return -1;
  if (fuzz.program_flags & kNkfLosesOutput) {
    unlink(out);
    return 0;
  }
  return copy_file(in, out) ? 0 : -1;
}

// The browser replaces the program: the run is over.
void on_replace(const char*, const char* const[]) {
  if (!(fuzz.program_flags & kViewerFails)) std::longjmp(fuzz_exit, 2);
}

void empty_working_directory() {
  DIR* dir = opendir(".");
  if (!dir) fail("the working directory cannot be read", 0);
  while (dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      unlink(entry->d_name);
  closedir(dir);
}

// At the end of fuzzing the working directory goes with what is in it.
void remove_working_directory() {
  empty_working_directory();
  if (chdir("/") == 0) rmdir(fuzz.dir);
}

}  // namespace

void fuzz_setup() {
  if (fuzz.set_up) return;
  const char* tmp = std::getenv("TMPDIR");
  std::snprintf(fuzz.dir, sizeof fuzz.dir, "%s/vorna-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(fuzz.dir) || chdir(fuzz.dir) != 0) fail("no working directory", 0);
  std::atexit(remove_working_directory);
  set_end_program_hook(on_end);
  set_program_hooks(on_run, on_replace);
  fuzz.set_up = true;
}

void fuzz_reset(const std::uint8_t* answers, std::size_t answers_len, std::uint8_t program_flags) {
  // What a run left behind when it ended in the middle (a jump out of a scan or a form), and
  // the state a fresh process starts with: one reset for each part.
  page_close();
  reset_scan_state();
  set_form_dir("");
  scan_options = {};
  reset_replay_state();
  reset_charset_guess();
  reset_choice_state();
  field_table_free(&field_table);
  reset_order_state();
  reset_form_target();
  reset_charset();
  empty_working_directory();
  fuzz.answers = answers;
  fuzz.answers_left = answers_len;
  fuzz.program_flags = program_flags;
  fuzz.pending_lead = -1;
  fuzz.answer = nullptr;
  fuzz.answer_len = 0;
  set_console_hooks(on_read, on_write);
}

long fuzz_typed_read(unsigned char* buffer, std::size_t size) { return on_read(buffer, size); }

void fuzz_answer_page(const std::uint8_t* page, std::size_t len) {
  fuzz.answer = page;
  fuzz.answer_len = len;
}

void fuzz_check_output_end() {
  console_flush();
  if (fuzz.pending_lead >= 0) fail("standard output ends in a lead byte", fuzz.pending_lead);
}

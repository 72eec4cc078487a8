// Fuzz target: the line editor of the prompts, on a terminal of the size and code the input
// names, fed the rest of the input as the keys typed, line after line until they end. Every
// answer stays within its limit, and the terminal gets nothing of what was typed but
// characters and the editor's own few sequences.
//
// The input: a flags byte, the terminal's width and height, the default's length and the
// default (in the system's code), then the keys. Flags: 0x01 a UTF-8 terminal (else Shift-JIS);
// 0x02 a text area; 0x04 a password; 0x08 the answers kept for Up and Down; 0x10 the user's
// editor (its double fails).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/limits.h"
#include "fuzz_run.h"
#include "platform/console.h"
#include "platform/line_history.h"

namespace {

constexpr std::size_t kHeaderSize = 4;

struct EditorFuzz {
  std::string written;  // what standard output got in this run
};
EditorFuzz editor_fuzz;

[[noreturn]] void fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "vorna line editor fuzz: %s (at %zu)\n", what, at);
  std::abort();
}

void keep_output(int fd, const char* bytes, std::size_t len) {
  if (fd == 1) editor_fuzz.written.append(bytes, len);
}

// The escape sequences the editor writes: rows up, columns right, clear below or to the end
// of the row, home, clear the screen, bracketed paste on and off. Returns the length of the
// one at `at`, or 0.
std::size_t own_sequence(const std::string& out, std::size_t at) {
  if (out.compare(at, 2, "\x1b[") != 0) return 0;
  std::size_t i = at + 2;
  for (const char* fixed : {"J", "K", "H", "2J", "?2004h", "?2004l"})
    if (out.compare(i, std::string(fixed).size(), fixed) == 0) return 2 + std::string(fixed).size();
  std::size_t digits = i;
  while (digits < out.size() && out[digits] >= '0' && out[digits] <= '9') ++digits;
  if (digits > i && digits < out.size() && (out[digits] == 'A' || out[digits] == 'C'))
    return digits + 1 - at;
  return 0;
}

void check_output(const std::string& out, bool utf8) {
  for (std::size_t i = 0; i < out.size();) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (utf8 && c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(out[i + 1]) <= 0x9F)
      fail("a C1 control on the terminal", i);
    if (c == 0x1B) {
      std::size_t n = own_sequence(out, i);
      if (n == 0) fail("an escape sequence that is not the editor's own", i);
      i += n;
      continue;
    }
    if ((c < 0x20 && c != '\r' && c != '\n' && c != '\a') || c == 0x7F)
      fail("a control byte on the terminal", i);
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_setup();
  if (size < kHeaderSize) return 0;
  const std::uint8_t flags = data[0];
  const int columns = 2 + data[1] % 254;
  const int rows = 2 + data[2] % 60;
  std::size_t initial_len = data[3];
  if (initial_len > size - kHeaderSize) initial_len = size - kHeaderSize;
  const std::string initial(reinterpret_cast<const char*>(data + kHeaderSize), initial_len);
  const std::uint8_t* keys = data + kHeaderSize + initial_len;
  fuzz_reset(keys, size - kHeaderSize - initial_len, 0);
  reset_line_history();
  editor_fuzz.written.clear();
  set_console_hooks(fuzz_typed_read, keep_output);
  set_console_editing(true, flags & 0x01 ? TextCode::kUtf8 : TextCode::kShiftJis, columns, rows);
  LineEditOptions options;
  options.initial = initial;
  options.several_lines = flags & 0x02;
  options.echo = !(flags & 0x04);
  options.history = flags & 0x08;
  options.external_editor = flags & 0x10;
  for (std::string line; console_edit_line(line, options) == 0;) {
    if (line.size() > kMaxTypedLine) fail("an answer past the limit", line.size());
    console_puts("\n");
  }
  console_flush();
  check_output(editor_fuzz.written, flags & 0x01);
  set_console_editing(false, TextCode::kShiftJis, 0, 0);
  return 0;
}

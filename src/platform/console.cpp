#include "platform/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/html_references.h"
#include "common/limits.h"
#include "common/sjis.h"
#include "common/texts.h"
#include "platform/console_line.h"
#include "platform/fatal.h"
#include "platform/file_writes.h"
#include "platform/locale_charset.h"
#include "platform/screen_text.h"
#include "platform/sjis_encode.h"
#include "platform/terminal.h"
#include "platform/utf8_input.h"
#include "platform/utf8_output.h"

namespace {

constexpr std::size_t kOutputBufferSize = 4096;
constexpr std::size_t kInputBufferSize = 4096;
// Bytes converted at a time on the way to a UTF-8 terminal.
constexpr std::size_t kConvertChunk = 1024;
// How long the rest of a key's escape sequence may take to come after its ESC on a terminal:
// a terminal sends the bytes of one key together, a person never types two keys that fast.
constexpr int kSequenceWaitMs = 100;
// The longest escape sequence read as one key, its ESC included. The longest that terminals
// send for a key are about half of it; what goes on past it is no key, and is read as keys.
constexpr std::size_t kSequenceMax = 32;
constexpr int kEsc = 0x1B;

struct ConsoleState {
  char out[kOutputBufferSize];         // standard output not yet written
  std::size_t out_len;                 // bytes waiting in out
  unsigned char in[kInputBufferSize];  // standard input read but not yet taken
  std::size_t in_pos;                  // next byte of in to take
  std::size_t in_len;                  // bytes held in in
  bool in_ended;                       // standard input has reported its end
  bool out_utf8;                       // standard output is a UTF-8 terminal: out_conv converts
  Utf8Output out_conv;                 // Shift-JIS -> UTF-8 for standard output
  bool err_utf8;                       // standard error is a UTF-8 terminal: err_conv converts
  Utf8Output err_conv;                 // Shift-JIS -> UTF-8 for standard error
  bool in_utf8;                        // standard input is a UTF-8 terminal: in_conv converts lines
  Utf8Input in_conv;                   // UTF-8 -> Shift-JIS for typed lines
  std::string shown;                   // standard output since its last newline (kept when
                                       // keep_shown)
  bool keep_shown;                     // the current output line is kept: standard input is a
                                       // terminal (for a refused line, a stop and the line editor)
  bool out_lost;  // standard output took no more: nothing more is written to it
  bool edits;     // answers are read by the line editor (console_edits_lines)
  TextCode code;  // the code of text on the terminal: kUtf8 when in_utf8
};
ConsoleState con;

// The test double of a terminal where lines are edited (set_console_editing).
struct EditingDouble {
  bool on;      // the double stands for the terminal
  int columns;  // its size
  int rows;
};
EditingDouble editing_double = {false, 0, 0};

struct ConsoleHooks {
  ConsoleReadHook read;    // takes the place of read() on standard input, or nullptr
  ConsoleWriteHook write;  // takes the place of write() on standard output and error
};
ConsoleHooks hooks = {nullptr, nullptr};

// Standard output that takes no more (a pipe whose reader has gone, a full disk) ends the
// program: the user could no longer see what is asked. Standard error that takes no more loses
// the text, as there is no other place to say so.
void write_raw(int fd, const char* bytes, std::size_t len) {
  if (hooks.write) {
    hooks.write(fd, bytes, len);
    return;
  }
  if (fd == 1 && con.out_lost) return;
  if (write_all(fd, bytes, len) || fd != 1) return;
  con.out_lost = true;
  fatal_error("%s", kTextOutputLost);
}

// Writes the system's bytes to `fd`, through `conv` when it is a UTF-8 terminal.
void write_stream(int fd, Utf8Output* conv, const char* bytes, std::size_t len) {
  if (!conv) {
    write_raw(fd, bytes, len);
    return;
  }
  char utf8[utf8_output_room(kConvertChunk)];
  while (len > 0) {
    std::size_t take = len < kConvertChunk ? len : kConvertChunk;
    write_raw(fd, utf8, utf8_output_convert(conv, bytes, take, utf8));
    bytes += take;
    len -= take;
  }
}

Utf8Output* out_converter() { return con.out_utf8 ? &con.out_conv : nullptr; }
Utf8Output* err_converter() { return con.err_utf8 ? &con.err_conv : nullptr; }

// Keeps the current line of standard output, to show it again when a typed line is refused.
void remember_shown(const char* bytes, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    if (bytes[i] == '\n') {
      con.shown.clear();
    } else {
      con.shown += bytes[i];
    }
  }
}

// Text in the terminal's own code (a name as typed) in the system's code, for the current
// output line, which is kept in that code and converted again when it is shown anew: on a
// UTF-8 terminal each character converted to Shift-JIS, '?' for one that Shift-JIS lacks.
std::string system_form(std::string_view terminal_text) {
  if (!con.out_utf8) return std::string(terminal_text);
  std::string sjis;
  if (con.in_utf8) utf8_input_end(&con.in_conv);
  for (char byte : terminal_text) {
    char out[2];
    std::size_t n = 0;
    if (!con.in_utf8) {
      sjis += static_cast<unsigned char>(byte) < 0x80 ? byte : '?';
      continue;
    }
    Utf8InputResult r = utf8_input_feed(&con.in_conv, static_cast<unsigned char>(byte), out, &n);
    if (r == Utf8InputResult::kChar) sjis.append(out, n);
    if (r == Utf8InputResult::kRefused) sjis += '?';
  }
  if (con.in_utf8 && utf8_input_end(&con.in_conv) == Utf8InputResult::kRefused) sjis += '?';
  return sjis;
}

// Fills the empty input buffer with what standard input has (waiting for at least a byte);
// false at its end. Reads what is there, not more than asked.
bool fill_input() {
  if (con.in_ended) return false;
  console_flush();
  ssize_t n;
  do n = hooks.read ? hooks.read(con.in, sizeof con.in) : ::read(0, con.in, sizeof con.in);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    con.in_ended = true;
    return false;
  }
  con.in_pos = 0;
  con.in_len = static_cast<std::size_t>(n);
  return true;
}

// Next byte of standard input, or -1 at its end.
int next_input_byte() {
  if (con.in_pos == con.in_len && !fill_input()) return -1;
  return con.in[con.in_pos++];
}

// Whether a byte is there to read on a terminal, or comes within kSequenceWaitMs.
bool input_arrives_soon() {
  if (hooks.read) return true;  // the double's bytes were all typed at once
  struct pollfd fd = {0, POLLIN, 0};
  int n;
  do n = ::poll(&fd, 1, kSequenceWaitMs);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

// The byte after an ESC typed at a terminal (the read hook stands for one), left in the
// input: when it came with the ESC or comes at once after it. -1 when none does, and always
// on a pipe or a file: a script's bytes are all there at once, so nothing tells the bytes
// of one key from keys that follow an ESC (a text answer "Osaka" after it), and each byte
// is a key of its own there.
int following_byte() {
  if (!hooks.read && !terminal_is_input_tty()) return -1;
  if (con.in_pos == con.in_len && (con.in_ended || !input_arrives_soon() || !fill_input()))
    return -1;
  return con.in[con.in_pos];
}

// After an ESC: takes the rest of the escape sequence that an arrow or function key sends
// (ESC [ parameters final, ESC [ [ letter from the Linux console, or ESC O letter) into
// `sequence` (`*len` bytes, without the ESC); false when the ESC stands alone. A byte that
// cannot belong to the sequence stays in the input, and a sequence ends after kSequenceMax
// bytes or when its next byte does not come.
bool read_escape_rest(unsigned char (&sequence)[kSequenceMax], std::size_t* len) {
  *len = 0;
  int c = following_byte();
  if (c != '[' && c != 'O') return false;
  auto take = [&] { sequence[(*len)++] = static_cast<unsigned char>(con.in[con.in_pos++]); };
  take();
  if (c == '[' && following_byte() == '[') take();  // a function key of the Linux console
  if (c == 'O' || *len == 2) {                      // one letter ends it
    c = following_byte();
    if (c >= 0x40 && c <= 0x7E) take();
    return true;
  }
  // CSI: parameter and intermediate bytes (0x20 to 0x3F), then a final byte (0x40 to 0x7E).
  while (*len + 1 < kSequenceMax) {
    c = following_byte();
    if (c < 0x20 || c > 0x7E) break;
    take();
    if (c >= 0x40) break;
  }
  return true;
}

// The next byte, left in the input, for the rest of a character: on a terminal when it comes
// at once (the bytes of one character come together), from a pipe or a file whenever it
// comes. -1 at the end of the input.
int character_byte() {
  if (hooks.read || terminal_is_input_tty()) return following_byte();
  if (con.in_pos == con.in_len && !fill_input()) return -1;
  return con.in[con.in_pos];
}

// After the first byte of a character beyond ASCII: takes the rest of its bytes into `ch`
// (`*len` of them), as far as they come and belong to it.
void read_character_rest(unsigned char first, char (&ch)[4], std::size_t* len) {
  ch[0] = static_cast<char>(first);
  *len = 1;
  std::size_t need = 1;
  if (con.code == TextCode::kUtf8) {
    need = first >= 0xC2 && first <= 0xDF   ? 2
           : first >= 0xE0 && first <= 0xEF ? 3
           : first >= 0xF0 && first <= 0xF4 ? 4
                                            : 1;
  } else if (is_sjis_lead(first)) {
    need = 2;
  }
  while (*len < need) {
    int c = character_byte();
    if (c < 0) return;
    bool belongs = con.code == TextCode::kUtf8 ? (c & 0xC0) == 0x80
                                               : is_sjis_trail(static_cast<unsigned char>(c));
    if (!belongs) return;
    ch[(*len)++] = static_cast<char>(c);
    ++con.in_pos;
  }
}

// Reads one line; kLineRefused when it holds a character that Shift-JIS cannot hold. A line
// longer than kMaxTypedLine ends the program with its message: nothing of it is sent.
// `convert`: a UTF-8 terminal's line is kept in Shift-JIS; otherwise the bytes as typed.
int read_line_once(std::string& text, bool convert) {
  ConsoleLine line;
  console_line_start(&line, &text, convert && con.in_utf8 ? &con.in_conv : nullptr);
  int c = next_input_byte();
  if (c < 0) return -1;
  for (; c >= 0 && c != '\n'; c = next_input_byte())
    console_line_add(&line, static_cast<unsigned char>(c));
  int n = console_line_finish(&line);
  if (n == kLineTooLong) fatal_limit(kTextLineTooLong, kMaxTypedLine);
  return n;
}

// Writes the current output line again after a stop, where the shell wrote its own lines.
void show_shown_line_again() {
  console_flush();
  write_raw(1, "\r\x1b[K", 4);
  write_stream(1, out_converter(), con.shown.data(), con.shown.size());
}

// Whether a key can be read now. On a terminal it waits for one; when the program continued
// after a stop or the terminal was resized meanwhile, it says so in `event` and returns false.
bool key_waits(TerminalEvent* event) {
  if (con.in_pos < con.in_len || con.in_ended || hooks.read || !terminal_is_input_tty())
    return true;
  console_flush();
  *event = terminal_wait_input();
  return *event == TerminalEvent::kInput;
}

// Tells the user that the line was refused and shows the prompt line again as it was, the
// carriage return of a text prompt included, so the cursor stands where it stood.
void show_refusal(bool echo) {
  const std::string prompt = con.shown;
  if (!echo) console_puts("\n");  // the Enter of a hidden line was not echoed
  console_puts(kTextNotShiftJis);
  console_puts("\n");
  console_write(prompt.data(), prompt.size());
}

}  // namespace

void console_setup() {
  bool utf8 = locale_is_utf8();
  con.out_utf8 = utf8 && ::isatty(1) == 1 && utf8_output_open(&con.out_conv, kSystemCharset);
  con.err_utf8 = utf8 && ::isatty(2) == 1 && utf8_output_open(&con.err_conv, kSystemCharset);
  con.in_utf8 = utf8 && terminal_is_input_tty() && utf8_input_open(&con.in_conv);
  if (con.out_utf8 || con.err_utf8) std::atexit(console_finish);
  con.code = con.in_utf8 ? TextCode::kUtf8 : TextCode::kShiftJis;
  con.keep_shown = terminal_is_input_tty();
  // A terminal that cannot move its cursor (TERM unset or dumb, as in an editor's shell
  // buffer) gets its lines read as it delivers them.
  const char* term = std::getenv("TERM");
  bool moves_cursor = term && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
  con.edits = terminal_is_input_tty() && ::isatty(1) == 1 && moves_cursor;
}

void console_flush() {
  write_stream(1, out_converter(), con.out, con.out_len);
  con.out_len = 0;
}

void console_finish() {
  console_flush();
  char end[3];
  if (con.out_utf8) write_raw(1, end, utf8_output_finish(&con.out_conv, end));
  if (con.err_utf8) write_raw(2, end, utf8_output_finish(&con.err_conv, end));
}

void console_write(const char* bytes, std::size_t len) {
  if (con.keep_shown) remember_shown(bytes, len);
  if (len > sizeof con.out - con.out_len) {
    console_flush();
    if (len >= sizeof con.out) {
      write_stream(1, out_converter(), bytes, len);
      return;
    }
  }
  for (std::size_t i = 0; i < len; ++i) con.out[con.out_len++] = bytes[i];
}

void console_puts(const char* text) {
  std::size_t len = 0;
  while (text[len]) ++len;
  console_write(text, len);
}

void console_putc(int c) {
  char byte = static_cast<char>(c);
  console_write(&byte, 1);
}

namespace {

// The text `format` and `args` give, whole however long.
__attribute__((format(printf, 1, 0))) std::string format_text(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_text(format, args);
  va_end(args);
  console_write(text.data(), text.size());
}

void show_prompt(const char* text) { console_printf("%s>", text); }

void console_error_write(const char* bytes, std::size_t len) {
  console_flush();
  write_stream(2, err_converter(), bytes, len);
}

void console_error_write_verbatim(const char* bytes, std::size_t len) {
  console_flush();
  std::string shown = screen_text_line(bytes, len);
  write_raw(2, shown.data(), shown.size());
}

void console_write_verbatim(const char* bytes, std::size_t len) {
  console_flush();
  std::string shown = screen_text_line(bytes, len);
  write_raw(1, shown.data(), shown.size());
  if (con.keep_shown) {
    const std::string kept = system_form(shown);
    remember_shown(kept.data(), kept.size());
  }
}

void console_error_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_text(format, args);
  va_end(args);
  console_error_write(text.data(), text.size());
}

// The terminal stays in key mode between the keys of a prompt, so that a key typed before the
// next read is neither echoed nor held back as part of a line. Enter is 13 as CR or LF (a
// terminal turns CR into LF; scripts end lines with LF). On a terminal an ESC with '[' or 'O'
// right after it (within a tenth of a second) starts an escape sequence, read whole so that
// none of its bytes is left for the next prompt; on a pipe every byte is a key of its own. A
// character of several bytes (Shift-JIS, or UTF-8 from a UTF-8 terminal) is read whole, so
// that its second byte is never a key. After a stop the current output line is written again.
int console_read_key() {
  terminal_set_mode(TerminalMode::kKey);
  TerminalEvent event;
  while (!key_waits(&event))
    if (event == TerminalEvent::kContinued) show_shown_line_again();
  int c = next_input_byte();
  if (c == kEsc) {
    unsigned char sequence[kSequenceMax];
    std::size_t len;
    return read_escape_rest(sequence, &len) ? kKeySequence : kEsc;
  }
  if (c >= 0x80) {
    char ch[4];
    std::size_t len;
    read_character_rest(static_cast<unsigned char>(c), ch, &len);
    return len > 1 ? kKeyCharacter : c;
  }
  return c == '\n' ? '\r' : c;
}

// An ESC alone is 27; ESC with another key (Alt and the key) is kKeySequence, an escape
// sequence that names no key is ignored whole.
int console_read_edit_key(ConsoleKey* key, bool* continued) {
  key->len = 0;
  TerminalEvent event;
  if (!key_waits(&event)) {
    *continued = event == TerminalEvent::kContinued;
    return kKeyRedraw;
  }
  int c = next_input_byte();
  if (c < 0) return -1;
  if (c == kEsc) {
    unsigned char sequence[kSequenceMax];
    std::size_t len;
    if (read_escape_rest(sequence, &len)) return key_of_sequence(sequence, len);
    int next = following_byte();
    if (next < 0 || next == kEsc) return kEsc;  // a second ESC may begin a sequence
    ++con.in_pos;
    if (next == '\r' || next == '\n') return kKeyAltEnter;
    if (next >= 0x80) read_character_rest(static_cast<unsigned char>(next), key->bytes, &key->len);
    key->len = 0;
    return kKeySequence;  // Alt and a key that means nothing here
  }
  if (c < 0x20 || c == 0x7F) return c;
  read_character_rest(static_cast<unsigned char>(c), key->bytes, &key->len);
  return kKeyCharacter;
}

bool console_read_paste(std::string& text, std::size_t room) {
  const std::size_t end_len = sizeof kPasteEndSequence - 1;
  bool kept_all = true;
  std::size_t matched = 0;  // bytes of ESC and kPasteEndSequence seen in a row
  auto keep = [&](char byte) {
    if (text.size() < room) {
      text += byte;
    } else {
      kept_all = false;
    }
  };
  for (int c; (c = next_input_byte()) >= 0;) {
    char expected = matched == 0 ? static_cast<char>(kEsc) : kPasteEndSequence[matched - 1];
    if (static_cast<char>(c) == expected) {
      if (++matched == end_len + 1) break;
      continue;
    }
    // Not the end after all: what looked like its beginning was text.
    for (std::size_t i = 0; i < matched; ++i)
      keep(i == 0 ? static_cast<char>(kEsc) : kPasteEndSequence[i - 1]);
    matched = 0;
    if (c == kEsc) {
      matched = 1;
    } else {
      keep(static_cast<char>(c));
    }
  }
  return kept_all;
}

// A CR right before the LF is dropped. The limit is that of the converted line. After a refused
// line the current output line (the prompt as it was written, a carriage return included) is
// written again: the caller never sees a refused line.
int console_read_plain_line(std::string& line, bool echo, bool convert) {
  terminal_set_mode(echo ? TerminalMode::kNormal : TerminalMode::kHiddenLine);
  int n = read_line_once(line, convert);
  while (n == kLineRefused) {
    show_refusal(echo);
    n = read_line_once(line, convert);
  }
  con.shown.clear();  // the Enter ended the line on the screen: what follows starts anew
  terminal_set_mode(TerminalMode::kNormal);
  return n < 0 ? -1 : 0;
}

bool console_edits_lines() { return editing_double.on || con.edits; }

TextCode console_text_code() { return con.code; }

void console_write_page_text(std::string_view utf8) {
  if (con.out_utf8) {
    console_write_terminal(screen_text_utf8(utf8));
  } else {
    const std::string sjis = sjis_with_references(screen_text_utf8(utf8));
    console_write(sjis.data(), sjis.size());
  }
}

// A converter of its own: the output stream's may hold half a character of what it wrote.
std::string console_terminal_text(std::string_view sjis) {
  Utf8Output conv;
  if (!con.out_utf8 || !utf8_output_open(&conv, kSystemCharset)) return std::string(sjis);
  std::string utf8(utf8_output_room(sjis.size()), '\0');
  std::size_t n = utf8_output_convert(&conv, sjis.data(), sjis.size(), utf8.data());
  n += utf8_output_finish(&conv, utf8.data() + n);
  utf8_output_close(&conv);
  utf8.resize(n);
  return utf8;
}

bool console_system_text(std::string_view typed, std::string& sjis, std::size_t* refused_at) {
  sjis.clear();
  if (con.code != TextCode::kUtf8) {
    sjis.assign(typed);
    return true;
  }
  utf8_input_end(&con.in_conv);
  std::size_t start = 0;  // where the character being fed began
  for (std::size_t i = 0; i < typed.size(); ++i) {
    char out[2];
    std::size_t n = 0;
    Utf8InputResult r =
        utf8_input_feed(&con.in_conv, static_cast<unsigned char>(typed[i]), out, &n);
    if (r == Utf8InputResult::kRefused) {
      // A character Shift-JIS lacks goes as `&#N;`, as a browser sends it; bytes that are no
      // UTF-8, and U+FFFD, which stands for such bytes on the screen, are refused.
      std::size_t len = 0;
      const char32_t c = utf8_decode(typed.substr(start), &len);
      if (start + len != i + 1 || c == 0xFFFD) {
        *refused_at = start;
        return false;
      }
      append_sjis_or_reference(c, sjis);
      start = i + 1;
      continue;
    }
    if (r == Utf8InputResult::kChar) {
      sjis.append(out, n);
      start = i + 1;
    }
  }
  if (utf8_input_end(&con.in_conv) == Utf8InputResult::kRefused) {
    *refused_at = start;
    return false;
  }
  return true;
}

std::string console_shown_line() { return con.shown; }

void console_write_terminal(std::string_view bytes) {
  console_flush();
  write_raw(1, bytes.data(), bytes.size());
  if (bytes.find('\n') != std::string_view::npos) con.shown.clear();
}

void console_terminal_size(int* columns, int* rows) {
  *columns = 80;
  *rows = 24;
  if (editing_double.on) {
    *columns = editing_double.columns;
    *rows = editing_double.rows;
    return;
  }
  struct winsize size;
  if (::ioctl(1, TIOCGWINSZ, &size) == 0) {
    if (size.ws_col > 0) *columns = size.ws_col;
    if (size.ws_row > 0) *rows = size.ws_row;
  }
}

void console_discard_typeahead() {
  if (!terminal_is_input_tty() || hooks.read) return;
  con.in_pos = con.in_len;
  terminal_discard_input();
}

void set_console_hooks(ConsoleReadHook read, ConsoleWriteHook write) {
  hooks = {read, write};
  con.out_len = 0;
  con.in_pos = con.in_len = 0;
  con.in_ended = false;
  con.shown.clear();
  con.out_lost = false;
}

void set_console_editing(bool edits, TextCode code, int columns, int rows) {
  editing_double = {edits, columns, rows};
  if (con.in_utf8) utf8_input_close(&con.in_conv);
  if (con.out_utf8) utf8_output_close(&con.out_conv);
  const bool utf8 = edits && code == TextCode::kUtf8;
  con.in_utf8 = utf8 && utf8_input_open(&con.in_conv);
  con.out_utf8 = utf8 && utf8_output_open(&con.out_conv, kSystemCharset);
  con.code = con.in_utf8 ? TextCode::kUtf8 : TextCode::kShiftJis;
  con.keep_shown = edits;
}

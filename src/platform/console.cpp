#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "platform/terminal.h"

namespace {

constexpr std::size_t kOutputBufferSize = 4096;
constexpr std::size_t kInputBufferSize = 4096;

struct ConsoleState {
  char out[kOutputBufferSize];  // standard output not yet written
  std::size_t out_len;          // bytes waiting in out
  unsigned char in[kInputBufferSize];  // standard input read but not yet taken
  std::size_t in_pos;           // next byte of in to take
  std::size_t in_len;           // bytes held in in
  bool in_ended;                // standard input has reported its end
};
ConsoleState con;

void write_fd(int fd, const char* bytes, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that cannot be written to loses the text
    bytes += n;
    len -= static_cast<std::size_t>(n);
  }
}

// Next byte of standard input, or -1 at its end. Reads what is there, not more than asked.
int next_input_byte() {
  if (con.in_pos == con.in_len) {
    if (con.in_ended) return -1;
    console_flush();
    ssize_t n;
    do n = ::read(0, con.in, sizeof con.in); while (n < 0 && errno == EINTR);
    if (n <= 0) {
      con.in_ended = true;
      return -1;
    }
    con.in_pos = 0;
    con.in_len = static_cast<std::size_t>(n);
  }
  return con.in[con.in_pos++];
}

bool is_sjis_lead(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

void console_flush() {
  write_fd(1, con.out, con.out_len);
  con.out_len = 0;
}

void console_write(const char* bytes, std::size_t len) {
  if (len > sizeof con.out - con.out_len) {
    console_flush();
    if (len >= sizeof con.out) {
      write_fd(1, bytes, len);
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

void console_printf(const char* format, ...) {
  char text[kOutputBufferSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n > 0) console_write(text, static_cast<std::size_t>(n) < sizeof text ? n : sizeof text - 1);
}

void console_error_write(const char* bytes, std::size_t len) {
  console_flush();
  write_fd(2, bytes, len);
}

void console_error_printf(const char* format, ...) {
  char text[kOutputBufferSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n > 0)
    console_error_write(text, static_cast<std::size_t>(n) < sizeof text ? n : sizeof text - 1);
}

// The terminal stays in key mode between the keys of a prompt, so that a key typed before the
// next read is neither echoed nor held back as part of a line.
int console_read_key() {
  terminal_set_mode(TerminalMode::kKey);
  int c = next_input_byte();
  return c == '\n' ? '\r' : c;
}

int console_read_line(char* buffer, std::size_t size, bool echo) {
  terminal_set_mode(echo ? TerminalMode::kNormal : TerminalMode::kHiddenLine);
  std::size_t len = 0;
  bool trail_next = false;   // the byte kept last was a Shift-JIS lead byte
  bool full = false;         // the buffer is full: the rest of the line is dropped
  int c = next_input_byte();
  if (c < 0) {
    terminal_set_mode(TerminalMode::kNormal);
    buffer[0] = '\0';
    return -1;
  }
  for (; c >= 0 && c != '\n'; c = next_input_byte()) {
    if (full) continue;
    if (len + 1 >= size) {
      if (trail_next) --len;  // never keep half of a character
      full = true;
      continue;
    }
    buffer[len++] = static_cast<char>(c);
    trail_next = !trail_next && is_sjis_lead(c);
  }
  if (len > 0 && buffer[len - 1] == '\r' && !full) --len;
  buffer[len] = '\0';
  terminal_set_mode(TerminalMode::kNormal);
  return static_cast<int>(len);
}

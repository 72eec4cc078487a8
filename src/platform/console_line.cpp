#include "platform/console_line.h"

#include "common/sjis.h"

namespace {

// Bytes that are Shift-JIS already: a character whose second byte does not fit is dropped
// with its lead byte.
void add_sjis_byte(ConsoleLine* line, unsigned char byte) {
  if (line->full) return;
  if (line->len + 1 >= line->size) {
    if (line->trail_next) --line->len;
    line->full = true;
    return;
  }
  line->buffer[line->len++] = static_cast<char>(byte);
  line->trail_next = !line->trail_next && is_sjis_lead(byte);
}

// UTF-8 bytes: each character is kept whole in Shift-JIS or not at all. The bytes after the
// buffer is full are still looked at, so that the whole line is refused or none of it.
void add_utf8_byte(ConsoleLine* line, unsigned char byte) {
  if (line->refused) return;
  char sjis[2];
  std::size_t n = 0;
  Utf8InputResult r = utf8_input_feed(line->conv, byte, sjis, &n);
  if (r == Utf8InputResult::kRefused) line->refused = true;
  if (r != Utf8InputResult::kChar || line->full) return;
  if (line->len + n >= line->size) {
    line->full = true;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) line->buffer[line->len++] = sjis[i];
}

}  // namespace

void console_line_start(ConsoleLine* line, char* buffer, std::size_t size, Utf8Input* conv) {
  line->buffer = buffer;
  line->size = size;
  line->len = 0;
  line->full = false;
  line->trail_next = false;
  line->refused = false;
  line->conv = conv;
  if (conv) utf8_input_end(conv);
}

void console_line_add(ConsoleLine* line, unsigned char byte) {
  if (line->conv) {
    add_utf8_byte(line, byte);
  } else {
    add_sjis_byte(line, byte);
  }
}

int console_line_finish(ConsoleLine* line) {
  if (line->conv && utf8_input_end(line->conv) == Utf8InputResult::kRefused) line->refused = true;
  if (line->refused) line->len = 0;
  if (line->len > 0 && line->buffer[line->len - 1] == '\r' && !line->full) --line->len;
  line->buffer[line->len] = '\0';
  return line->refused ? kLineRefused : static_cast<int>(line->len);
}

#include "platform/console_line.h"

#include <string_view>

#include "common/html_references.h"
#include "common/limits.h"
#include "platform/sjis_encode.h"

namespace {

// The line is held whole up to the limit and one byte more (the CR before a line end that is
// dropped); past that it is refused, and its further bytes are only looked at.
void keep(ConsoleLine* line, const char* bytes, std::size_t n) {
  if (line->too_long) return;
  if (line->text->size() + n > kMaxTypedLine + 1) {
    line->too_long = true;
    return;
  }
  line->text->append(bytes, n);
}

// UTF-8 bytes: each character is kept in Shift-JIS, one that Shift-JIS lacks as `&#N;`. The
// whole line is looked at, so that the whole line is refused or none of it.
void add_utf8_byte(ConsoleLine* line, unsigned char byte) {
  if (line->refused) return;
  char sjis[2];
  std::size_t n = 0;
  Utf8InputResult r = utf8_input_feed(line->conv, byte, sjis, &n);
  if (line->sequence_len < sizeof line->sequence) line->sequence[line->sequence_len++] = byte;
  const std::string_view typed(reinterpret_cast<const char*>(line->sequence), line->sequence_len);
  if (r == Utf8InputResult::kRefused) {
    std::size_t len = 0;
    const char32_t c = utf8_decode(typed, &len);
    if (len == typed.size() && c != 0xFFFD) {  // a whole character, that Shift-JIS lacks
      std::string reference;
      append_sjis_or_reference(c, reference);
      keep(line, reference.data(), reference.size());
    } else {
      line->refused = true;
    }
  }
  if (r == Utf8InputResult::kChar) keep(line, sjis, n);
  if (r != Utf8InputResult::kMore) line->sequence_len = 0;
}

}  // namespace

void console_line_start(ConsoleLine* line, std::string* text, Utf8Input* conv) {
  line->text = text;
  line->text->clear();
  line->too_long = false;
  line->refused = false;
  line->conv = conv;
  line->sequence_len = 0;
  if (conv) utf8_input_end(conv);
}

void console_line_add(ConsoleLine* line, unsigned char byte) {
  if (byte == 0) return;
  if (line->conv) {
    add_utf8_byte(line, byte);
  } else {
    char c = static_cast<char>(byte);
    keep(line, &c, 1);
  }
}

int console_line_finish(ConsoleLine* line) {
  if (line->conv && utf8_input_end(line->conv) == Utf8InputResult::kRefused) line->refused = true;
  std::string& text = *line->text;
  if (!text.empty() && text.back() == '\r' && !line->too_long) text.pop_back();
  if (text.size() > kMaxTypedLine) line->too_long = true;
  if (line->refused || line->too_long) text.clear();
  if (line->refused) return kLineRefused;
  if (line->too_long) return kLineTooLong;
  return static_cast<int>(text.size());
}

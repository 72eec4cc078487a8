#include "platform/screen_text.h"

#include <cstring>

#include "common/html_references.h"

#include "platform/locale_charset.h"

namespace {

bool is_c1(unsigned char c) { return c >= 0x80 && c <= 0x9F; }
bool is_sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_sjis_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Bytes a UTF-8 lead byte still needs, or 0 when it leads no character.
std::size_t utf8_needs(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF4) return 3;
  return 0;
}

// A byte below 0x80, or one that is no part of a character: controls become '?'.
std::size_t put_single(unsigned char c, char* out) {
  bool control = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
  out[0] = control ? '?' : static_cast<char>(c);
  return 1;
}

std::size_t put_held(ScreenText* text, char* out) {
  std::memcpy(out, text->held, text->held_len);
  std::size_t n = text->held_len;
  text->held_len = 0;
  text->need = 0;
  return n;
}

std::size_t filter_utf8(ScreenText* text, unsigned char c, char* out) {
  if (text->held_len > 0) {
    if (is_continuation(c)) {
      text->held[text->held_len++] = c;
      if (--text->need > 0) return 0;
      // U+0080 to U+009F: C2 followed by 80 to 9F.
      bool c1 = text->held[0] == 0xC2 && is_c1(text->held[1]);
      if (c1) {
        text->held_len = 0;
        return 0;
      }
      return put_held(text, out);
    }
    text->held_len = 0;  // the character broke off: its start is dropped
    text->need = 0;
  }
  std::size_t needs = utf8_needs(c);
  if (needs > 0) {
    text->held[0] = c;
    text->held_len = 1;
    text->need = needs;
    return 0;
  }
  if (is_c1(c)) return 0;  // a stray byte a terminal could take for a C1 control
  return put_single(c, out);
}

std::size_t filter_sjis(ScreenText* text, unsigned char c, char* out) {
  if (text->held_len > 0) {
    if (is_sjis_trail(c)) {
      text->held[text->held_len++] = c;
      return put_held(text, out);
    }
    text->held_len = 0;  // a lead byte without its trail byte is no character
  }
  if (is_sjis_lead(c)) {
    text->held[0] = c;
    text->held_len = 1;
    return 0;
  }
  if (c == 0x80) return 0;
  return put_single(c, out);
}

}  // namespace

ScreenCode screen_code_of_console() { return locale_is_utf8() ? kScreenUtf8 : kScreenShiftJis; }

void screen_text_start(ScreenText* text, ScreenCode code) {
  *text = ScreenText{};
  text->code = code;
}

std::size_t screen_text_filter(ScreenText* text, const char* in, std::size_t len, char* out) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    k += text->code == kScreenUtf8 ? filter_utf8(text, c, out + k) : filter_sjis(text, c, out + k);
  }
  return k;
}

void screen_text_clean(char* line, ScreenCode code) {
  ScreenText text;
  screen_text_start(&text, code);
  // The output never outgrows the input: each byte written was read before it.
  std::size_t len = std::strlen(line);
  std::size_t k = 0;
  for (std::size_t i = 0; i < len; i++) {
    char out[kScreenHeld];
    std::size_t n = screen_text_filter(&text, line + i, 1, out);
    std::memcpy(line + k, out, n);
    k += n;
  }
  line[k] = '\0';
}

std::string screen_text_line(const char* text, std::size_t len) {
  ScreenText screen;
  screen_text_start(&screen, screen_code_of_console());
  std::string line;
  for (std::size_t i = 0; i < len; i++) {
    char out[kScreenHeld];
    std::size_t n = screen_text_filter(&screen, text + i, 1, out);
    for (std::size_t k = 0; k < n; k++)
      line += out[k] == '\t' || out[k] == '\r' || out[k] == '\n' ? '?' : out[k];
  }
  return line;
}

namespace {

bool is_dropped_char(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string screen_text_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t len = 1;
    const char32_t c = utf8_decode(utf8.substr(pos), &len);
    if (!is_dropped_char(c)) {
      char bytes[4];
      out.append(bytes, utf8_encode(c, bytes));
    }
    pos += len;
  }
  return out;
}

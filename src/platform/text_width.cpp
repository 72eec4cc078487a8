#include "platform/text_width.h"

#include <langinfo.h>
#include <locale.h>

#include <cwchar>

#include "common/sjis.h"
#include "platform/locale_charset.h"
#include "platform/utf8_output.h"

namespace {

struct TextWidthState {
  locale_t utf8;  // a UTF-8 locale for wcwidth (the user's own when it is UTF-8), or 0
  bool tried;     // opening it was tried: a failure is not tried again
};
TextWidthState widths = {static_cast<locale_t>(0), false};

locale_t utf8_locale() {
  if (widths.tried) return widths.utf8;
  widths.tried = true;
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user != static_cast<locale_t>(0) && !is_utf8_codeset(nl_langinfo_l(CODESET, user))) {
    freelocale(user);
    user = static_cast<locale_t>(0);
  }
  if (user == static_cast<locale_t>(0))
    user = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  widths.utf8 = user;
  return user;
}

// wcwidth in the UTF-8 locale; the program's own locale stays as it is. -1 for a character
// without a width (a control, an unassigned code point) or when no UTF-8 locale exists.
int width_of(wchar_t c) {
  locale_t utf8 = utf8_locale();
  if (utf8 == static_cast<locale_t>(0)) return c >= 0x20 && c < 0x7F ? 1 : -1;
  locale_t old = uselocale(utf8);
  int w = wcwidth(c);
  uselocale(old);
  return w;
}

// Decodes the UTF-8 code point at `pos`: its value and length; a length of 0 when the bytes
// there are no code point (a stray byte, a cut or overlong sequence, a surrogate).
struct CodePoint {
  char32_t value;
  std::size_t len;
};
CodePoint decode_utf8(std::string_view text, std::size_t pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  std::size_t len = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
  if (len == 0 || pos + len > text.size()) return {0, 0};
  char32_t value = lead & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[pos + i]);
    if ((c & 0xC0) != 0x80) return {0, 0};
    value = value << 6 | (c & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return {0, 0};
  return {value, len};
}

// The C0 and C1 controls, DEL, and the bidi controls, which would turn the text around them.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A mark that combines with the character before it: no columns of its own.
bool combines(std::string_view text, std::size_t pos) {
  CodePoint cp = decode_utf8(text, pos);
  return cp.len > 0 && !is_control(cp.value) && width_of(static_cast<wchar_t>(cp.value)) == 0;
}

std::size_t utf8_char_end(std::string_view text, std::size_t pos) {
  CodePoint cp = decode_utf8(text, pos);
  if (cp.len == 0) return pos + 1;
  std::size_t end = pos + cp.len;
  if (is_control(cp.value)) return end;
  while (end < text.size() && combines(text, end)) end += decode_utf8(text, end).len;
  return end;
}

// A byte below 0x40 is never the second byte of a Shift-JIS character, nor a first one: a
// character always begins right after it.
std::size_t sjis_char_end(std::string_view text, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  if (is_sjis_lead(c) && pos + 1 < text.size() &&
      is_sjis_trail(static_cast<unsigned char>(text[pos + 1])))
    return pos + 2;
  return pos + 1;
}

void append_caret(unsigned char c, std::string& out) {
  out += '^';
  out += static_cast<char>(c == 0x7F ? '?' : c + 0x40);
}

}  // namespace

std::size_t char_end(TextCode code, std::string_view text, std::size_t pos) {
  return code == TextCode::kUtf8 ? utf8_char_end(text, pos) : sjis_char_end(text, pos);
}

std::size_t char_start_before(TextCode code, std::string_view text, std::size_t pos) {
  std::size_t from = pos - 1;
  if (code == TextCode::kUtf8) {
    // Mostly the code point that ends at `pos` is the character: UTF-8 finds its own start.
    while (from > 0 && pos - from < 4 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
      --from;
    if (decode_utf8(text, from).len == pos - from && !combines(text, from)) return from;
    from = pos - 1;
  }
  // Otherwise back to a byte that surely begins a character, and forward from there as
  // char_end walks: in UTF-8 an ASCII byte, in Shift-JIS a byte below 0x40 (never the second
  // byte of a character).
  const unsigned char safe = code == TextCode::kUtf8 ? 0x80 : 0x40;
  while (from > 0 && static_cast<unsigned char>(text[from]) >= safe) --from;
  std::size_t start = from;
  for (std::size_t next; (next = char_end(code, text, start)) < pos;) start = next;
  return start;
}

int char_columns(TextCode code, std::string_view ch) {
  unsigned char first = static_cast<unsigned char>(ch[0]);
  if (first < 0x20 || first == 0x7F) return 2;                     // ^X
  if (code == TextCode::kShiftJis) return ch.size() == 2 ? 2 : 1;  // a byte, or its '?'
  // The first code point decides: the marks that combine with it take no column.
  CodePoint cp = decode_utf8(ch, 0);
  if (cp.len == 0 || is_control(cp.value)) return 1;  // U+FFFD
  int w = width_of(static_cast<wchar_t>(cp.value));
  return w < 0 ? 1 : w;  // a combining mark alone (w 0) shows as it is
}

void append_shown_char(TextCode code, std::string_view ch, std::string& out) {
  unsigned char first = static_cast<unsigned char>(ch[0]);
  if (first < 0x20 || first == 0x7F) {
    append_caret(first, out);
    return;
  }
  if (code == TextCode::kShiftJis) {
    // A byte that is no character here (a first byte alone, 0x80, 0xA0, 0xFD to 0xFF) could
    // be a control byte to the terminal.
    bool whole = ch.size() == 2 || (first < 0x80) || (first >= 0xA1 && first <= 0xDF);
    if (whole) {
      out += ch;
    } else {
      out += '?';
    }
    return;
  }
  CodePoint cp = decode_utf8(ch, 0);
  if (cp.len == 0 || is_control(cp.value) || width_of(static_cast<wchar_t>(cp.value)) < 0) {
    out += kReplacementUtf8;
    return;
  }
  out += ch;
}

int text_columns(TextCode code, std::string_view text) {
  int columns = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = char_end(code, text, pos);
    columns += char_columns(code, text.substr(pos, end - pos));
    pos = end;
  }
  return columns;
}

int system_text_columns(TextCode code, std::string_view sjis) {
  if (code == TextCode::kShiftJis) {
    int columns = 0;
    for (std::size_t pos = 0; pos < sjis.size();) {
      std::size_t end = sjis_char_end(sjis, pos);
      unsigned char c = static_cast<unsigned char>(sjis[pos]);
      if (!(end == pos + 1 && (c < 0x20 || c == 0x7F))) columns += static_cast<int>(end - pos);
      pos = end;
    }
    return columns;
  }
  Utf8Output conv;
  if (!utf8_output_open(&conv, kSystemCharset)) return static_cast<int>(sjis.size());
  std::string utf8(utf8_output_room(sjis.size()), '\0');
  // A lead byte at the end waits for its second byte: it shows nothing yet.
  utf8.resize(utf8_output_convert(&conv, sjis.data(), sjis.size(), utf8.data()));
  utf8_output_close(&conv);
  std::string_view shown = utf8;
  int columns = 0;
  for (std::size_t pos = 0; pos < shown.size();) {
    std::size_t next = utf8_char_end(shown, pos);
    unsigned char c = static_cast<unsigned char>(shown[pos]);
    if (c >= 0x20 && c != 0x7F)
      columns += char_columns(TextCode::kUtf8, shown.substr(pos, next - pos));
    pos = next;
  }
  return columns;
}

void reset_text_width() {
  if (widths.utf8 != static_cast<locale_t>(0)) freelocale(widths.utf8);
  widths = {static_cast<locale_t>(0), false};
}

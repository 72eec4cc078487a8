#include "common/charset_labels.h"

#include <cstring>

#include "common/charset.h"

namespace {

// The labels of the encodings vorna sends in, as the WHATWG Encoding standard lists them. The
// UTF-16 labels give UTF-8: browsers send a UTF-16 page's forms in UTF-8.
struct Label {
  const char* name;
  std::int16_t code;
};
constexpr Label kLabels[] = {
    {"csshiftjis", kCharsetSjis},  {"ms932", kCharsetSjis},       {"ms_kanji", kCharsetSjis},
    {"shift-jis", kCharsetSjis},   {"shift_jis", kCharsetSjis},   {"sjis", kCharsetSjis},
    {"windows-31j", kCharsetSjis}, {"x-sjis", kCharsetSjis},      {"cseucpkdfmtjapanese", kCharsetEuc},
    {"euc-jp", kCharsetEuc},       {"x-euc-jp", kCharsetEuc},     {"csiso2022jp", kCharsetJis},
    {"iso-2022-jp", kCharsetJis},  {"unicode-1-1-utf-8", kCharsetUtf8},
    {"unicode11utf8", kCharsetUtf8}, {"unicode20utf8", kCharsetUtf8}, {"utf-8", kCharsetUtf8},
    {"utf8", kCharsetUtf8},        {"x-unicode20utf8", kCharsetUtf8}, {"utf-16", kCharsetUtf8},
    {"utf-16le", kCharsetUtf8},    {"utf-16be", kCharsetUtf8},    {"unicodefffe", kCharsetUtf8},
    {"unicodefeff", kCharsetUtf8}, {"ucs-2", kCharsetUtf8},       {"iso-10646-ucs-2", kCharsetUtf8},
    {"csunicode", kCharsetUtf8},   {"unicode", kCharsetUtf8},
};

// Blanks of HTTP and of labels: space, tab, LF, FF, CR.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// What parts an accept-charset's labels: a blank or a comma.
bool is_label_separator(char c) { return is_blank(c) || c == ','; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_folded(const char* a, std::size_t len, const char* word) {
  if (std::strlen(word) != len) return false;
  for (std::size_t i = 0; i < len; ++i)
    if (lower(a[i]) != word[i]) return false;
  return true;
}

}  // namespace

std::int16_t charset_of_bom(const unsigned char* bytes, std::size_t len) {
  if (len >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return kCharsetUtf8;
  if (len >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
    return kCharsetUtf8;
  return kCharsetUnknown;
}

std::int16_t charset_of_label(const char* label, std::size_t len) {
  while (len > 0 && is_blank(*label)) ++label, --len;
  while (len > 0 && is_blank(label[len - 1])) --len;
  for (const Label& known : kLabels)
    if (same_folded(label, len, known.name)) return known.code;
  return kCharsetUnknown;
}

std::int16_t charset_of_content_type(const char* value) {
  // Parameters follow the type, each after a ';': name=value, the value maybe quoted.
  for (const char* p = std::strchr(value, ';'); p != nullptr; p = std::strchr(p, ';')) {
    ++p;
    while (is_blank(*p)) ++p;
    std::size_t name_len = std::strcspn(p, "=;");
    if (p[name_len] != '=' || !same_folded(p, name_len, "charset")) continue;
    const char* v = p + name_len + 1;
    std::size_t v_len = *v == '"' ? std::strcspn(++v, "\"") : std::strcspn(v, ";");
    return charset_of_label(v, v_len);
  }
  return kCharsetUnknown;
}

std::int16_t charset_of_accept_charset(const char* accept_charset) {
  for (const char* p = accept_charset; *p;) {
    while (is_label_separator(*p)) ++p;
    const char* start = p;
    while (*p && !is_label_separator(*p)) ++p;
    const std::int16_t code = charset_of_label(start, static_cast<std::size_t>(p - start));
    if (code != kCharsetUnknown) return code;
  }
  return kCharsetUnknown;
}

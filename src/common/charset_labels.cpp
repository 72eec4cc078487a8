#include "common/charset_labels.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/charset.h"

namespace {

// The labels of the encodings vorna sends in, as the WHATWG Encoding standard lists them. The
// UTF-16 labels give UTF-8: browsers send a UTF-16 page's forms in UTF-8.
struct Label {
  const char* name;
  std::int16_t code;
};
// clang-format off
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
// clang-format on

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
  if (len >= 2 &&
      ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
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

namespace {

// A cursor over the bytes of the prescan: nothing is read past `end`.
struct Prescan {
  const unsigned char* p;
  const unsigned char* end;
};

bool starts_folded(const Prescan& s, const char* word) {
  const std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(s.end - s.p) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (lower(static_cast<char>(s.p[i])) != word[i]) return false;
  return true;
}

void skip_past(Prescan& s, const char* word) {
  const std::size_t n = std::strlen(word);
  while (s.p < s.end && !starts_folded(s, word)) ++s.p;
  s.p = s.p + n <= s.end ? s.p + n : s.end;
}

// One attribute of a tag: its name and value (folded names, values as written), as the
// prescan reads them. False at the tag's '>' or the end of the bytes.
bool next_attribute(Prescan& s, std::string_view* name, std::string_view* value) {
  while (s.p < s.end && (is_blank(static_cast<char>(*s.p)) || *s.p == '/')) ++s.p;
  if (s.p >= s.end || *s.p == '>') return false;
  const unsigned char* start = s.p;
  while (s.p < s.end && *s.p != '=' && *s.p != '>' && *s.p != '/' &&
         !is_blank(static_cast<char>(*s.p)))
    ++s.p;
  *name = std::string_view(reinterpret_cast<const char*>(start), s.p - start);
  *value = {};
  while (s.p < s.end && is_blank(static_cast<char>(*s.p))) ++s.p;
  if (s.p >= s.end || *s.p != '=') return true;
  ++s.p;
  while (s.p < s.end && is_blank(static_cast<char>(*s.p))) ++s.p;
  if (s.p < s.end && (*s.p == '"' || *s.p == '\'')) {
    const unsigned char quote = *s.p++;
    start = s.p;
    while (s.p < s.end && *s.p != quote) ++s.p;
    *value = std::string_view(reinterpret_cast<const char*>(start), s.p - start);
    if (s.p >= s.end) return false;  // the bytes end inside the value: no attribute
    ++s.p;
    return true;
  }
  start = s.p;
  while (s.p < s.end && *s.p != '>' && !is_blank(static_cast<char>(*s.p))) ++s.p;
  *value = std::string_view(reinterpret_cast<const char*>(start), s.p - start);
  return s.p < s.end;
}

bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool name_is(std::string_view name, const char* word) {
  return same_folded(name.data(), name.size(), word);
}

// The code of a meta tag's attributes, after "<meta"; kCharsetUnknown for none.
std::int16_t meta_charset(Prescan& s) {
  std::string_view name, value;
  std::int16_t by_charset = kCharsetUnknown, by_content = kCharsetUnknown;
  bool has_charset = false, has_http_equiv = false;
  while (next_attribute(s, &name, &value)) {
    if (name_is(name, "charset") && !has_charset) {
      has_charset = true;
      by_charset = charset_of_label(value.data(), value.size());
    } else if (name_is(name, "http-equiv")) {
      has_http_equiv = true;
    } else if (name_is(name, "content") && by_content == kCharsetUnknown) {
      const std::string text = "x;" + std::string(value);  // the content as a type's parameters
      by_content = charset_of_content_type(text.c_str());
    }
  }
  if (has_charset) return by_charset;
  if (!has_http_equiv) return kCharsetUnknown;
  return by_content;
}

}  // namespace

std::int16_t charset_of_meta_prescan(const unsigned char* bytes, std::size_t len) {
  Prescan s = {bytes, bytes + len};
  while (s.p < s.end) {
    if (*s.p != '<') {
      ++s.p;
      continue;
    }
    if (starts_folded(s, "<!--")) {
      s.p += 4;
      skip_past(s, "-->");
    } else if (starts_folded(s, "<meta") && s.p + 5 < s.end &&
               (is_blank(static_cast<char>(s.p[5])) || s.p[5] == '/')) {
      s.p += 5;
      const std::int16_t code = meta_charset(s);
      if (code != kCharsetUnknown) return code;
    } else if (s.p + 1 < s.end && is_letter(s.p[1])) {  // another tag: its attributes
      ++s.p;
      while (s.p < s.end && !is_blank(static_cast<char>(*s.p)) && *s.p != '>') ++s.p;
      std::string_view name, value;
      while (next_attribute(s, &name, &value)) {
      }
    } else if (s.p + 1 < s.end && (s.p[1] == '!' || s.p[1] == '/' || s.p[1] == '?')) {
      skip_past(s, ">");
    } else {
      ++s.p;
    }
  }
  return kCharsetUnknown;
}

#include "common/charset.h"

#include <cstring>

std::int16_t charset_code = kCharsetUnknown;
std::int16_t guessed_charset = kCharsetNotGuessed;

void reset_charset() {
  charset_code = kCharsetUnknown;
  guessed_charset = kCharsetNotGuessed;
}

namespace {

struct CodeLabel {
  const char* label;  // in lower case
  std::int16_t code;
};
// The names browsers know for the four codes (the Encoding Standard's labels).
constexpr CodeLabel kCodeLabels[] = {
    {"csshiftjis", kCharsetSjis},   {"ms932", kCharsetSjis},        {"ms_kanji", kCharsetSjis},
    {"shift-jis", kCharsetSjis},    {"shift_jis", kCharsetSjis},    {"sjis", kCharsetSjis},
    {"windows-31j", kCharsetSjis},  {"x-sjis", kCharsetSjis},       {"cseucpkdfmtjapanese", kCharsetEuc},
    {"euc-jp", kCharsetEuc},        {"x-euc-jp", kCharsetEuc},      {"csiso2022jp", kCharsetJis},
    {"iso-2022-jp", kCharsetJis},   {"unicode-1-1-utf-8", kCharsetUtf8},
    {"unicode11utf8", kCharsetUtf8}, {"unicode20utf8", kCharsetUtf8}, {"utf-8", kCharsetUtf8},
    {"utf8", kCharsetUtf8},         {"x-unicode20utf8", kCharsetUtf8},
};

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ',';
}

std::int16_t label_code(const char* label, std::size_t len) {
  for (const CodeLabel& known : kCodeLabels) {
    if (std::strlen(known.label) != len) continue;
    bool same = true;
    for (std::size_t i = 0; i < len && same; ++i) {
      char c = label[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      same = c == known.label[i];
    }
    if (same) return known.code;
  }
  return kCharsetUnknown;
}

}  // namespace

std::int16_t accept_charset_code(const char* accept_charset) {
  for (const char* p = accept_charset; *p;) {
    while (*p && is_separator(*p)) ++p;
    const char* start = p;
    while (*p && !is_separator(*p)) ++p;
    if (p == start) break;
    std::int16_t code = label_code(start, static_cast<std::size_t>(p - start));
    if (code != kCharsetUnknown) return code;
  }
  return kCharsetUnknown;
}

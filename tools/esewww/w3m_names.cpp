/*
 * Maps the media type and charset a server gave to the values w3m receives for -T and -I. A
 * charset is looked up among the aliases first, and only an unlisted one is judged by its form. A
 * null result makes the viewer leave out -I.
 */
#include "w3m_names.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

struct CharsetAlias {
  const char* alias;  // a name servers use, compared without regard to case
  const char* name;   // w3m's name of the code
};

// clang-format off
const CharsetAlias kAliases[] = {
    {"shift_jis", "Shift_JIS"},  {"shift-jis", "Shift_JIS"},   {"sjis", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},     {"x-shift_jis", "Shift_JIS"}, {"ms_kanji", "Shift_JIS"},
    {"csshiftjis", "Shift_JIS"}, {"windows-31j", "CP932"},     {"cp932", "CP932"},
    {"ms932", "CP932"},          {"euc-jp", "EUC-JP"},         {"x-euc-jp", "EUC-JP"},
    {"eucjp", "EUC-JP"},         {"ujis", "EUC-JP"},           {"x-euc", "EUC-JP"},
    {"cseucpkdfmtjapanese", "EUC-JP"},                         {"iso-2022-jp", "ISO-2022-JP"},
    {"csiso2022jp", "ISO-2022-JP"},                            {"jis", "ISO-2022-JP"},
    {"utf-8", "UTF-8"},          {"utf8", "UTF-8"},
};
// clang-format on

constexpr std::size_t kMaxCharsetName = 40;

// Letters, digits and . _ : + - only: anything else is no charset name.
bool looks_like_charset(const char* name) {
  std::size_t len = std::strlen(name);
  // '-' is allowed further in, but not first, where the name would look like an option.
  if (len == 0 || len > kMaxCharsetName || name[0] == '-') return false;
  for (const char* p = name; *p != '\0'; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && std::strchr("._:+-", c) == nullptr) return false;
  }
  return true;
}

}  // namespace

// Expects lower case, as parse_content_type leaves it. A missing type counts as HTML; "image/png"
// becomes "text/plain".
const char* w3m_type(const char* media_type) {
  if (media_type[0] == '\0' || std::strcmp(media_type, "text/html") == 0 ||
      std::strcmp(media_type, "application/xhtml+xml") == 0)
    return "text/html";
  return "text/plain";
}

const char* w3m_charset(const char* charset) {
  for (const CharsetAlias& a : kAliases) {
    if (strcasecmp(charset, a.alias) == 0) return a.name;
  }
  // An unlisted name such as "iso-8859-1" is returned as the caller's own pointer, so that buffer
  // must outlive the result.
  return looks_like_charset(charset) ? charset : nullptr;
}

/*
 * Looks up named references by binary search in a sorted table, maps numeric reference values to
 * code points, and converts between a code point and its UTF-8 bytes. None of the functions keeps
 * state between calls. A name gives UTF-8 text directly, since one name can stand for two
 * characters, while a number gives a code point that utf8_encode turns into bytes.
 */
#include "common/html_references.h"

#include <cstring>

namespace {

struct NamedReferenceEntry {
  const char* name;   // without '&' and ';'
  const char* chars;  // UTF-8
};

#include "common/html_references_table.inc"

// What a numeric reference of 0x80 to 0x9F stands for: the character windows-1252 puts there,
// or the C1 control itself where it has none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Orders a zero-terminated entry against `len` bytes that need no terminator, by unsigned byte
// value as the table is sorted. Entry "eacute" against the name "eacut" runs out of name first,
// finds entry[5] is 'e' and returns 1.
int compare_name(const char* entry, const unsigned char* name, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    const unsigned char e = static_cast<unsigned char>(entry[i]);
    if (e == 0) return -1;  // the entry is a prefix of the name: it sorts before
    if (e != name[i]) return e < name[i] ? -1 : 1;
  }
  return entry[len] == 0 ? 0 : 1;
}

}  // namespace

std::string_view named_reference(const unsigned char* name, std::size_t len) {
  if (len == 0 || len > kLongestReferenceName) return {};
  std::size_t low = 0;
  std::size_t high = sizeof kNamedReferenceTable / sizeof kNamedReferenceTable[0];
  while (low < high) {  // the table is sorted by name, byte by byte
    const std::size_t mid = low + (high - low) / 2;
    const int order = compare_name(kNamedReferenceTable[mid].name, name, len);
    if (order == 0) return kNamedReferenceTable[mid].chars;
    if (order < 0) {
      low = mid + 1;
    } else {
      // `high` is exclusive, so this drops `mid`, already compared, and the range shrinks on each
      // pass.
      high = mid;
    }
  }
  return {};
}

std::size_t longest_reference_name() { return kLongestReferenceName; }

char32_t numeric_reference_char(unsigned long value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F) return kWindows1252High[value - 0x80];
  return static_cast<char32_t>(value);
}

std::size_t utf8_encode(char32_t c, char out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  // U+20AC comes here and gives E2 82 AC.
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// `text` must not be empty, as its first byte is read unchecked. `*len` starts at 1 and changes
// only on full success, so a caller can step over one bad byte and go on.
char32_t utf8_decode(std::string_view text, std::size_t* len) {
  *len = 1;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead;
  // C0 and C1 could only begin overlong pairs; leaving them out here spares n == 2 a check below.
  std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || text.size() < n) return 0xFFFD;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4.
  char32_t c = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and what lies past U+10FFFF are no characters.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return 0xFFFD;
  *len = n;
  return c;
}

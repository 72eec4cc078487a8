#include "platform/sjis_encode.h"

#include <iconv.h>

#include "common/html_references.h"
#include "platform/utf8_output.h"

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

struct SjisEncode {
  iconv_t cd;  // UTF-8 -> kSystemCharset, opened on first use; kClosed before or when refused
};
SjisEncode encode = {kClosed};

// Where nkf's conversion to Shift-JIS differs from glibc's CP932: nkf makes the half-width
// katakana full-width (a voiced mark stays a character of its own), takes U+00A5 for the
// full-width yen, and gives U+00A6, U+00AF, U+00B8 and U+203E forms CP932 lacks. A unit test
// holds this against nkf itself over every character.
struct Override {
  char32_t c;
  unsigned char sjis[2];
};
constexpr Override kNkfOverrides[] = {
    {0x00A5, {0x81, 0x8F}}, {0x00A6, {0xFA, 0x55}}, {0x00AF, {0x81, 0x50}},
    {0x00B8, {0x81, 0x43}}, {0x203E, {0x81, 0x50}},
};
// U+FF61 to U+FF9F as nkf makes them full-width, in order.
constexpr unsigned char kHalfWidthKana[][2] = {
    {0x81, 0x42}, {0x81, 0x75}, {0x81, 0x76}, {0x81, 0x41}, {0x81, 0x45}, {0x83, 0x92},
    {0x83, 0x40}, {0x83, 0x42}, {0x83, 0x44}, {0x83, 0x46}, {0x83, 0x48}, {0x83, 0x83},
    {0x83, 0x85}, {0x83, 0x87}, {0x83, 0x62}, {0x81, 0x5B}, {0x83, 0x41}, {0x83, 0x43},
    {0x83, 0x45}, {0x83, 0x47}, {0x83, 0x49}, {0x83, 0x4A}, {0x83, 0x4C}, {0x83, 0x4E},
    {0x83, 0x50}, {0x83, 0x52}, {0x83, 0x54}, {0x83, 0x56}, {0x83, 0x58}, {0x83, 0x5A},
    {0x83, 0x5C}, {0x83, 0x5E}, {0x83, 0x60}, {0x83, 0x63}, {0x83, 0x65}, {0x83, 0x67},
    {0x83, 0x69}, {0x83, 0x6A}, {0x83, 0x6B}, {0x83, 0x6C}, {0x83, 0x6D}, {0x83, 0x6E},
    {0x83, 0x71}, {0x83, 0x74}, {0x83, 0x77}, {0x83, 0x7A}, {0x83, 0x7D}, {0x83, 0x7E},
    {0x83, 0x80}, {0x83, 0x81}, {0x83, 0x82}, {0x83, 0x84}, {0x83, 0x86}, {0x83, 0x88},
    {0x83, 0x89}, {0x83, 0x8A}, {0x83, 0x8B}, {0x83, 0x8C}, {0x83, 0x8D}, {0x83, 0x8F},
    {0x83, 0x93}, {0x81, 0x4A}, {0x81, 0x4B},
};

std::size_t put(const unsigned char (&sjis)[2], char out[2]) {
  out[0] = static_cast<char>(sjis[0]);
  out[1] = static_cast<char>(sjis[1]);
  return 2;
}

}  // namespace

std::size_t sjis_of_char(char32_t c, char out[2]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  for (const Override& o : kNkfOverrides)
    if (o.c == c) return put(o.sjis, out);
  if (c >= 0xFF61 && c <= 0xFF9F) return put(kHalfWidthKana[c - 0xFF61], out);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (encode.cd == kClosed) encode.cd = iconv_open(kSystemCharset, "UTF-8");
  if (encode.cd == kClosed) return 0;
  char utf8[4];
  char* in = utf8;
  std::size_t in_left = utf8_encode(c, utf8);
  char made[4];
  char* to = made;
  std::size_t to_left = sizeof made;
  const std::size_t r = iconv(encode.cd, &in, &in_left, &to, &to_left);
  const std::size_t n = sizeof made - to_left;
  if (r == static_cast<std::size_t>(-1) || in_left != 0 || n == 0 || n > 2) {
    iconv(encode.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return 0;
  }
  out[0] = made[0];
  if (n == 2) out[1] = made[1];
  return n;
}

void append_sjis_or_reference(char32_t c, std::string& out) {
  char sjis[2];
  if (std::size_t n = sjis_of_char(c, sjis)) {
    out.append(sjis, n);
  } else {
    out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ';';
  }
}

std::string sjis_with_references(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t len = 1;
    append_sjis_or_reference(utf8_decode(utf8.substr(pos), &len), out);
    pos += len;
  }
  return out;
}

void reset_sjis_encode() {
  if (encode.cd != kClosed) iconv_close(encode.cd);
  encode.cd = kClosed;
}

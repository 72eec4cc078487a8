#include "platform/sjis_encode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/html_references.h"
#include "testing/test_support.h"

namespace {

std::string sjis(char32_t c) {
  char out[2];
  return std::string(out, sjis_of_char(c, out));
}

// The characters whose Shift-JIS form the page's conversion decides, and those it lacks.
TEST(SjisEncode, JapaneseLookAlikesAsNkfConvertsThem) {
  struct Case {
    char32_t c;
    const char* bytes;
  } cases[] = {
      {0xFF5E, "\x81\x60"}, {0x301C, "\x81\x60"},  // ～ and 〜 both the wave dash's place
      {0xFF0D, "\x81\x7C"}, {0x2212, "\x81\x7C"},  // － and −
      {0x2015, "\x81\x5C"}, {0x2014, "\x81\x5C"},  // ― and —
      {0x2225, "\x81\x61"}, {0x2016, "\x81\x61"},  // ∥ and ‖
      {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xCA"},  // ¢ £ ¬
      {0x00A5, "\x81\x8F"}, {0xFF71, "\x83\x41"},  // ¥ and half-width ｱ: nkf's, not CP932's
      {0x3042, "\x82\xA0"}, {0x2460, "\x87\x40"}, {'A', "A"},           {0x00E9, ""},
      {0x20AC, ""},         {0x2122, ""},         {0x1F600, ""},        {0x2713, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sjis(c.c), c.bytes) << std::hex << static_cast<unsigned long>(c.c);
}

// Every character of the first three planes as the real nkf converts it, one a line: what nkf
// drops, vorna lacks too.
TEST(SjisEncode, AgreesWithNkfOnEveryCharacter) {
  const std::string nkf = test_support::real_nkf();
  if (nkf.empty()) GTEST_SKIP() << "no nkf on PATH";
  test_support::TempDir dir;
  std::string chars, expected;
  std::vector<char32_t> order;
  for (char32_t c = 0x80; c < 0x30000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    char out[4];
    chars.append(out, utf8_encode(c, out));
    chars += '\n';
    order.push_back(c);
  }
  test_support::write_file(dir.file("in"), chars);
  const std::string command = nkf + " -W -s " + dir.file("in") + " > " + dir.file("out");
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string converted = test_support::read_file(dir.file("out"));
  std::size_t pos = 0, differ = 0;
  for (char32_t c : order) {
    const std::size_t nl = converted.find('\n', pos);
    ASSERT_NE(nl, std::string::npos);
    if (converted.substr(pos, nl - pos) != sjis(c) && ++differ < 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(c);
    pos = nl + 1;
  }
  EXPECT_EQ(differ, 0u);
}

TEST(SjisEncode, WhatShiftJisLacksBecomesADecimalReference) {
  EXPECT_EQ(sjis_with_references("Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80 \xEF\xBD\x9E"),
            "Caf&#233; &#8364;&#128512; \x81\x60");
  EXPECT_EQ(sjis_with_references("a\xFF"
                                 "b\xE3\x81"),
            "a&#65533;b&#65533;&#65533;");
  EXPECT_EQ(sjis_with_references(""), "");
}

}  // namespace

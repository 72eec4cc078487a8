/*
 * Checks the reference lookups and the UTF-8 conversions against tables of inputs and expected
 * results, with the edges of each range among them. One test also runs the table's generator in
 * check mode.
 */
#include "common/html_references.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string_view named(const char* name) {
  return named_reference(reinterpret_cast<const unsigned char*>(name), std::strlen(name));
}

TEST(HtmlReferences, NamesOfTheStandardsTable) {
  struct Case {
    const char* name;
    const char* chars;
  } cases[] = {
      {"amp", "&"},
      {"eacute", "\xC3\xA9"},
      {"copy", "\xC2\xA9"},
      {"euro", "\xE2\x82\xAC"},
      {"trade", "\xE2\x84\xA2"},
      {"check", "\xE2\x9C\x93"},
      {"AElig", "\xC3\x86"},
      {"nbsp", "\xC2\xA0"},
      {"CounterClockwiseContourIntegral", "\xE2\x88\xB3"},  // the longest name
      {"NotEqualTilde", "\xE2\x89\x82\xCC\xB8"},            // two characters
      {"Amp", ""},
      {"eacut", ""},
      {"eacutee", ""},
      {"", ""},
      {"zzzz", ""},
  };
  // The result is a string_view, so this compares contents, and "" is what an unknown name gives.
  for (const Case& c : cases) EXPECT_EQ(named(c.name), c.chars) << c.name;
  EXPECT_EQ(longest_reference_name(), std::strlen("CounterClockwiseContourIntegral"));
}

// The table is generated from the HTML standard's: regenerating it gives the committed file.
TEST(HtmlReferences, TableIsWhatTheGeneratorWrites) {
  // The macro must be a string literal, since it is joined to its neighbours at compile time;
  // running the test needs python3 on the path.
  const std::string command = "python3 " VORNA_SOURCE_DIR "/scripts/gen_html_references.py --check";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(HtmlReferences, NumericReferencesAsBrowsersReadThem) {
  struct Case {
    unsigned long value;
    char32_t c;
  } cases[] = {
      {0x41, 0x41},   {0xE9, 0xE9},     {0x2713, 0x2713},   {0x1F600, 0x1F600},
      {0, 0xFFFD},    {0xD800, 0xFFFD}, {0x110000, 0xFFFD}, {0x80, 0x20AC},
      {0x99, 0x2122}, {0x81, 0x81},     {0x9F, 0x178},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<unsigned long>(numeric_reference_char(c.value)),
              static_cast<unsigned long>(c.c))
        << c.value;
}

TEST(HtmlReferences, Utf8BothWays) {
  // 0x7FF and 0x800 lie on either side of the step from two bytes to three, and 0x10000 is the
  // first to take four.
  const char32_t chars[] = {0x41, 0xE9, 0x7FF, 0x800, 0xFF5E, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
  for (char32_t c : chars) {
    char out[4];
    const std::size_t n = utf8_encode(c, out);
    std::size_t len = 0;
    // `out` has no terminator, so the view needs the length `n`.
    EXPECT_EQ(static_cast<unsigned long>(utf8_decode(std::string_view(out, n), &len)),
              static_cast<unsigned long>(c));
    EXPECT_EQ(len, n);
  }
  // E0 80 AF is an overlong 0x2F, ED A0 80 the surrogate U+D800 and F4 90 80 80 would be 0x110000;
  // E3 81 is cut short, and in the last one '(' is no continuation byte.
  struct Bad {
    const char* bytes;
  } bad[] = {
      {"\x80"},     {"\xC0\xAF"},         {"\xE0\x80\xAF"}, {"\xED\xA0\x80"}, {"\xF4\x90\x80\x80"},
      {"\xE3\x81"}, {"\xF5\x80\x80\x80"}, {"\xC3("}};
  for (const Bad& b : bad) {
    // Starting from 0 shows that the 1 expected below was written by utf8_decode.
    std::size_t len = 0;
    EXPECT_EQ(static_cast<unsigned long>(utf8_decode(b.bytes, &len)), 0xFFFDul) << b.bytes;
    EXPECT_EQ(len, 1u);
  }
}

}  // namespace

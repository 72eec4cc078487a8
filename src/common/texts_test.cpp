// Proves that every Shift-JIS text of the system says what its readable form says.
#include "common/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <string>

#include "testing/text_table.h"

namespace {

std::string to_cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size(), out_left = out.size();
  char* o = out.data();
  EXPECT_NE(iconv(cd, &in, &in_left, &o, &out_left), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

TEST(Texts, EveryTextIsItsReadableFormInShiftJis) {
  for (const NamedText& t : kAllTexts) EXPECT_EQ(to_cp932(t.readable), t.bytes) << t.name;
}

// The title line of the usage text names the version of the VERSION file, the one place of
// the version; the lines after it stay as they are.
TEST(Texts, UsageNamesTheVersionOfTheVersionFile) {
  std::ifstream file(VORNA_SOURCE_DIR "/VERSION");
  std::string version;
  ASSERT_TRUE(std::getline(file, version));
  EXPECT_EQ(version, VORNA_VERSION);
  EXPECT_EQ(std::string(kTextUsage),
            "-------     vorna  Ver " + version +
                "   -------\n"
                "vorna fills in and submits the forms of a web page on the console.\n"
                "Usage : vorna [-e] <url> (or htm file) \n");
}

TEST(Texts, MarksAreTheListingBytes) {
  EXPECT_STREQ(kMarkRadioOff, "\x81\x9B");
  EXPECT_STREQ(kMarkRadioOn, "\x81\x9C");
  EXPECT_STREQ(kMarkCheckOff, "\x81\xA0");
  EXPECT_STREQ(kMarkCheckOn, "\x81\xA1");
  EXPECT_STREQ(kMarkOptionOpenOff, "\x81\x71");
  EXPECT_STREQ(kMarkOptionOpenOn, "\x81\x79");
  EXPECT_STREQ(kMarkOptionCloseOff, "\x81\x72");
  EXPECT_STREQ(kMarkOptionCloseOn, "\x81\x7A");
  EXPECT_STREQ(kTextProgressMark, "\xA5");
}

// Proves that every Shift-JIS text in texts.cpp says what the comment above it says.
#include "common/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Undoes the C escapes that the comments and the literals use.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') { out += s[i]; continue; }
    char e = s[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'x': out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)); i += 2; break;
      default: out += e; break;
    }
  }
  return out;
}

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

// The version macro between two quoted pieces, in a comment as in a literal, stands for the
// version the build was given, so that comment and literal are compared whole.
std::string expand_version(std::string s) {
  const std::string macro = "\" VORNA_VERSION \"";
  for (size_t p; (p = s.find(macro)) != std::string::npos;)
    s.replace(p, macro.size(), VORNA_VERSION);
  return s;
}

// The literal's content: the quoted pieces between '=' and ';', joined.
std::string literal_bytes(const std::string& raw) {
  const std::string line = expand_version(raw);
  std::string joined;
  size_t p = line.find('=');
  while ((p = line.find('"', p)) != std::string::npos) {
    size_t q = p + 1;
    while (line[q] != '"') q += line[q] == '\\' ? 2 : 1;
    joined += line.substr(p + 1, q - p - 1);
    p = q + 1;
  }
  return unescape(joined);
}

}  // namespace

TEST(Texts, EveryTextMatchesItsComment) {
  std::ifstream file(VORNA_SOURCE_DIR "/src/common/texts.cpp");
  ASSERT_TRUE(file.good());
  std::map<std::string, std::pair<std::string, std::string>> parsed;  // name -> comment, literal
  std::string line, comment;
  while (std::getline(file, line)) {
    if (line.rfind("// \"", 0) == 0) {
      comment = unescape(expand_version(line.substr(4, line.rfind('"') - 4)));
    } else if (line.rfind("const char k", 0) == 0) {
      std::string name = line.substr(11, line.find('[') - 11);
      parsed[name] = {comment, literal_bytes(line)};
    }
  }
  ASSERT_EQ(parsed.size(), static_cast<size_t>(kAllTextsCount));
  for (int i = 0; i < kAllTextsCount; ++i) {
    const NamedText& t = kAllTexts[i];
    ASSERT_TRUE(parsed.count(t.name)) << t.name;
    EXPECT_EQ(parsed[t.name].second, t.bytes) << t.name;
    EXPECT_EQ(to_cp932(parsed[t.name].first), t.bytes) << t.name;
  }
}

// The attribution line of the usage text names the version of the VERSION file; the title and
// the command line around it stay as they are.
TEST(Texts, UsageNamesTheVersionOfTheVersionFile) {
  std::ifstream file(VORNA_SOURCE_DIR "/VERSION");
  std::string version;
  ASSERT_TRUE(std::getline(file, version));
  EXPECT_EQ(version, VORNA_VERSION);
  EXPECT_EQ(std::string(kTextUsage),
            "-------     vorna  Ver 0.03b   -------\n"
            "vorna " + version + ": fills in and submits the forms of a web page on the console.\n"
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

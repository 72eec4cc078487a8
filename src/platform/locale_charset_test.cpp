/*
 * Tests the codeset name match and the locale look-up that uses it. The fixture saves the three
 * locale variables before each of its tests and restores them afterwards, while set puts all three
 * in a known state, so neither the machine's settings nor an earlier case decides a result.
 */
#include "platform/locale_charset.h"

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace {

TEST(LocaleCharset, Utf8CodesetNames) {
  EXPECT_TRUE(is_utf8_codeset("UTF-8"));
  EXPECT_TRUE(is_utf8_codeset("utf-8"));
  EXPECT_TRUE(is_utf8_codeset("UTF8"));
  EXPECT_FALSE(is_utf8_codeset("ANSI_X3.4-1968"));
  EXPECT_FALSE(is_utf8_codeset("EUC-JP"));
  EXPECT_FALSE(is_utf8_codeset("UTF-16"));
  EXPECT_FALSE(is_utf8_codeset(""));
  EXPECT_FALSE(is_utf8_codeset(nullptr));
}

// Sets the locale variables of one case and puts the old ones back at the end.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      // Tells an unset variable from one set to nothing, which old_ alone cannot: both leave it
      // empty.
      had_[i] = v != nullptr;
      old_[i] = v ? v : "";
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) {
        setenv(kNames[i], old_[i].c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  void set(const char* lc_all, const char* lc_ctype, const char* lang) {
    // In the order of kNames; a nullptr unsets its variable.
    const char* values[] = {lc_all, lc_ctype, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  bool had_[3];
  std::string old_[3];
};

TEST_F(LocaleEnvironment, DecidesByTheLocaleThatCounts) {
  // The cases that expect true need C.UTF-8 installed where the tests run.
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", nullptr, nullptr, true},
      {"C", nullptr, nullptr, false},
      {"POSIX", nullptr, nullptr, false},
      {nullptr, "C.UTF-8", "C", true},           // LC_CTYPE before LANG
      {nullptr, nullptr, "C.UTF-8", true},       // LANG alone
      {"C", "C.UTF-8", "C.UTF-8", false},        // LC_ALL before everything
      {nullptr, nullptr, nullptr, false},        // nothing set: the C locale
      {"xx_NO.UTF-8", nullptr, nullptr, false},  // a locale that is not installed
  };
  for (const Case& c : cases) {
    set(c.lc_all, c.lc_ctype, c.lang);
    EXPECT_EQ(locale_is_utf8(), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST_F(LocaleEnvironment, TheProgramsOwnLocaleStaysC) {
  set("C.UTF-8", nullptr, nullptr);
  // Had the look-up failed, the checks below could pass without showing that a UTF-8 locale was
  // loaded and left the program's own alone.
  ASSERT_TRUE(locale_is_utf8());
  // A nullptr locale only asks for the current name.
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_FALSE(is_utf8_codeset(nl_langinfo(CODESET)));
}

}  // namespace

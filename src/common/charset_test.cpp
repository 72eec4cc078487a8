#include "common/charset.h"

#include <gtest/gtest.h>

// A form's accept-charset: the first label that names a code vorna knows, as a browser takes
// the first it knows; none named gives kCharsetUnknown (the page's code stays).
TEST(AcceptCharset, FirstKnownLabelCounts) {
  struct Case {
    const char* value;
    std::int16_t code;
  } cases[] = {
      {"Shift_JIS", kCharsetSjis},     {"windows-31j", kCharsetSjis},
      {"EUC-JP", kCharsetEuc},         {"x-euc-jp", kCharsetEuc},
      {"ISO-2022-JP", kCharsetJis},    {"UTF-8", kCharsetUtf8},
      {"utf8", kCharsetUtf8},          {" iso-8859-1  euc-jp", kCharsetEuc},
      {"ISO-8859-1,Shift_JIS", kCharsetSjis}, {"utf-8 shift_jis", kCharsetUtf8},
      {"iso-8859-1", kCharsetUnknown}, {"", kCharsetUnknown},
      {"euc", kCharsetUnknown},        {"shift_jisx", kCharsetUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(accept_charset_code(c.value), c.code) << c.value;
}

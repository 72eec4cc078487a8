#include "common/charset_labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/charset.h"

namespace {

TEST(CharsetLabels, ContentTypeCharsetByTheLabelsBrowsersKnow) {
  struct Case {
    const char* value;
    std::int16_t code;
  } cases[] = {
      {"text/html; charset=utf-8", kCharsetUtf8},
      {"text/html;charset=UTF-8", kCharsetUtf8},
      {"text/html; charset=\"Shift_JIS\"", kCharsetSjis},
      {"text/html; charset=Windows-31J; q=1", kCharsetSjis},
      {"text/html; format=flowed; CHARSET=euc-jp", kCharsetEuc},
      {"text/html; charset=x-euc-jp", kCharsetEuc},
      {"text/html; charset=ISO-2022-JP", kCharsetJis},
      {"text/html; charset=utf-16le", kCharsetUtf8},  // such a page's forms go in UTF-8
      {"text/html; charset= sjis ", kCharsetSjis},
      {"text/html; charset=iso-8859-1", kCharsetUnknown},
      {"text/html; charset=", kCharsetUnknown},
      {"text/html; charset=shift_jisx", kCharsetUnknown},
      {"text/html; mycharset=utf-8", kCharsetUnknown},
      {"text/html", kCharsetUnknown},
      {"", kCharsetUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(charset_of_content_type(c.value), c.code) << c.value;
}

TEST(CharsetLabels, ByteOrderMarks) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::int16_t code;
  } cases[] = {
      {"\xEF\xBB\xBF<html>"s, kCharsetUtf8}, {"\xFF\xFE<\0"s, kCharsetUtf8},
      {"\xFE\xFF\0<"s, kCharsetUtf8},        {"\xEF\xBB<html>"s, kCharsetUnknown},
      {"<html>"s, kCharsetUnknown},          {""s, kCharsetUnknown},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(charset_of_bom(bytes, c.bytes.size()), c.code) << c.bytes;
  }
}

// A form's accept-charset: the first label that names a code vorna knows, as a browser takes
// the first it knows; none named gives kCharsetUnknown (the page's code stays).
TEST(CharsetLabels, AcceptCharsetFirstKnownLabelCounts) {
  struct Case {
    const char* value;
    std::int16_t code;
  } cases[] = {
      {"Shift_JIS", kCharsetSjis},
      {"windows-31j", kCharsetSjis},
      {"EUC-JP", kCharsetEuc},
      {"x-euc-jp", kCharsetEuc},
      {"ISO-2022-JP", kCharsetJis},
      {"UTF-8", kCharsetUtf8},
      {"utf8", kCharsetUtf8},
      {" iso-8859-1  euc-jp", kCharsetEuc},
      {"ISO-8859-1,Shift_JIS", kCharsetSjis},
      {"utf-8 shift_jis", kCharsetUtf8},
      {"utf-16le", kCharsetUtf8},
      {",,\tsjis,", kCharsetSjis},
      {"iso-8859-1", kCharsetUnknown},
      {"", kCharsetUnknown},
      {" , ", kCharsetUnknown},
      {"euc", kCharsetUnknown},
      {"shift_jisx", kCharsetUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(charset_of_accept_charset(c.value), c.code) << c.value;
}

// The meta charset of a page's first bytes, found before the page is decoded, as a browser's
// prescan finds it: the first meta tag that names a code counts, comments do not, and quotes
// keep a '>' inside a value.
TEST(CharsetLabels, MetaPrescanFindsTheFirstMetaCharset) {
  struct Case {
    const char* page;
    std::int16_t code;
  } cases[] = {
      {"<html><head><meta charset=\"utf-8\"><title>x</title>", kCharsetUtf8},
      {"<META CHARSET=UTF-8>", kCharsetUtf8},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", kCharsetUtf8},
      {"<meta content='text/html;charset=Shift_JIS' http-equiv=content-type>", kCharsetSjis},
      {"<meta name=x content=\"charset=utf-8\">", kCharsetUnknown},  // no http-equiv
      {"<!-- <meta charset=utf-8> --><meta charset=euc-jp>", kCharsetEuc},
      {"<meta charset=iso-8859-1><meta charset=utf-8>", kCharsetUtf8},  // unknown: on to the next
      {"<div title=\"<meta charset=utf-8>\"><meta charset=sjis>", kCharsetSjis},
      {"<metadata charset=utf-8>", kCharsetUnknown},
      {"<meta charset=\"utf-8", kCharsetUnknown},  // the bytes end inside the value
      {"a < b <meta/charset=utf-8>", kCharsetUtf8},
      {"", kCharsetUnknown},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.page);
    EXPECT_EQ(charset_of_meta_prescan(bytes, std::strlen(c.page)), c.code) << c.page;
  }
}

}  // namespace

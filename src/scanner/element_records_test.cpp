#include "scanner/element_records.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "scanner/scan_test_util.h"

using namespace scan_test;

namespace {

// Form start tags and the whole data file they give (with "</form>" right after them).
TEST(ElementRecords, FormHeader) {
  struct Case {
    std::string tag, data;
  } cases[] = {
      {"<form method=post action=\"/cgi/q\">", "\0\0p\0/cgi/q\0\0"s},
      {"<form>", "\0\0g\0\0\0"s},
      {"<form action=/x method=GET enctype=\"multipart/form-data\">", "\0\0gm/x\0\0"s},
      {"<form accept-charset=euc-jp action=/x>", "\0\0g\0euc-jp\0\0"s},  // the first 'a' counts
      {"<FORM ACTION=\"http://h/a b\" METHOD=\"POST\">", "\0\0p\0http://h/a b\0\0"s},
      {"<form method=\"\">", "\0\0\0\0\0\0"s},  // an empty method value
      {"<form method>", "\0\0g\0\0\0"s},
      {"<form action=>", "\0\0g\0\0\0"s},
      {"<form action=\"\" method=post>", "\0\0p\0\0\0"s},
      {"<form\naction=/x>", "\0\0g\0\0\0"s},  // the blank skip after the name passes over it
      {"<form id=f name=g action=/x>", "\0\0g\0/x\0\0"s},
      {"<form type=post action=/x>", "\0\0g\0/x\0\0"s},
      {"<form method = post>", "\0\0p\0\0\0"s},
  };
  for (const Case& c : cases) {
    Scan s = scan(c.tag + "</form>");
    ASSERT_EQ(s.forms, 1) << c.tag;
    EXPECT_EQ(to_hex(s.data[0]), to_hex(c.data)) << c.tag;
  }
}

// Tags inside a bare form and what follows the form's header record in its data file.
struct RecordCase {
  std::string inside, body;
};

void expect_bodies(const RecordCase* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    Scan s = scan("<form>" + cases[i].inside + "</form>");
    EXPECT_EQ(to_hex(body_of(s)), to_hex(cases[i].body)) << cases[i].inside;
  }
}

TEST(ElementRecords, Input) {
  const RecordCase cases[] = {
      {"<input type=\"text\" name=\"q\" size=20>", "\0\x10t\0nq\0\0"s},
      {"<INPUT TYPE=RESET>", "\0\x10" "e\0\0"s},
      {"<input type=image name=go>", "\0\x10i\0ngo\0\0"s},
      {"<input type=RADIO name=r>", "\0\x10" "a\0nr\0von\0\0"s},
      {"<input type=r>", "\0\x10r\0\0"s},  // the tag ends before the second letter
      {"<input type=\"\">", "\0\x10\0\0\0"s},
      {"<input type=text title=Name>", "\0\x10n\0\0"s},  // title begins with 't' too
      {"<input class=x name=a>", "\0\x10t\1na\0\0"s},   // class begins with 'c'
      {"<input type=radio name=a CHECKED>", "\0\x10" "a\1na\0von\0\0"s},
      {"<input type=checkbox name=level>", "\0\x10" "c\0nlevel\0von\0\0"s},
      {"<input type=checkbox name=v1 value=\"\">", "\0\x10" "c\0nv1\0v\0\0"s},
      {"<input type=radio name=r value=1>", "\0\x10" "a\0nr\0v1\0\0"s},
      {"<input type=hidden name=r>", "\0\x10h\0nr\0\0"s},  // no default for other types
      {"<input name=r readonly>", "\0\x10t\0nr\0\0"s},
      {"<input name=\" a\" value='b'>", "\0\x10t\0na\0v'b'\0\0"s},
      {"<input name=q value=\"x>y\">", "\0\x10t\0nq\0vx\0y\">\0"s},
      {"<input name=a\ntype=hidden>", "\0\x10t\0na\ntype=hidden\0\0"s},
      {"<input\ntype=radio name=x>", "\0\x10t\0nx\0\0"s},
      {"<input name>", "\0\x10t\0n\0\0"s},
      {"<input name=\"\" value=v>", "\0\x10t\0n\0vv\0\0"s},
      {"<input name=a name=b vspace=5>", "\0\x10t\0na\0nb\0v5\0\0"s},
      {"<input name = \"kw\">", "\0\x10t\0nkw\0\0"s},
      {"<input  name=a\tb>", "\0\x10t\0na\tb\0\0"s},  // only a blank ends an unquoted value
      {"<input type=\"submit\"value=x>", "\0\x10s\0\0"s},
      {"<input type=hidden value=\"a b\" name=n>", "\0\x10h\0va b\0nn\0\0"s},
      {"<input size=\"3 4\" name=n>", "\0\x10t\0nn\0\0"s},
      {"<input size=\"3>\" name=n>", "\0\x10t\0\" \0name=n>\0"s},
      {"<input src=\"\" name=n>", "\0\x10t\0nn\0\0"s},
      {"<input \"name\"=x>", "\0\x10t\0nx\0\0"s},  // quotes before a name are passed over
  };
  expect_bodies(cases, std::size(cases));
}

TEST(ElementRecords, OnlyTextInputsMakeATextField) {
  struct Case {
    std::string tag;
    bool text_field;
  } cases[] = {
      {"<input>", true},         {"<input name=q>", true},         {"<input type=TEXT>", true},
      {"<input type=tel>", true}, {"<input type=password>", false}, {"<input title=x>", false},
      {"<input type=hidden>", false},
  };
  for (const Case& c : cases) {
    Scan s = scan("<form>" + c.tag + "</form>");
    EXPECT_EQ(s.index[0].empty(), !c.text_field) << c.tag;
  }
}

TEST(ElementRecords, SelectAndOption) {
  const RecordCase cases[] = {
      {"<select name=s multiple size=3>", "\0\x20\0\1s\0\0"s},
      {"<select id=x name=y name=z>", "\0\x20\0\0y\0\0"s},  // the first name only
      {"<select name=\"a b\">", "\0\x20\0\0a b\0\0"s},
      {"<option value=\"1\" selected>", "\0\x30\0\1v1\0\0"s},
      {"<option>", "\0\x30\0\0\0"s},
      {"<option style=x>", "\0\x30\0\1\0"s},
      {"<option value=a value=b>", "\0\x30\0\0va\0vb\0\0"s},
      {"<option name=a label=b>", "\0\x30\0\0\0"s},
      // Selects without a name give no record; the select is skipped through the '>' after
      // the first "sel" after the first "</" (or "/" after a '>').
      {"a<select onchange=go()><option>A<option>B</select>z", "a\0z\0"s},
      {"<select name=\"\"><option>A</select>z", "\0z\0"s},
      {"<select name><option>A</select>z", "\0z\0"s},
      {"<select><option>A</b>c<i>sel>d</select>z", "\0d\0z\0"s},
      {"<select><option>A</option>B</select>z", "\0z\0"s},
      {"<select>\n<option value=1>A\n</SELECT>z", "\0z\0"s},
  };
  expect_bodies(cases, std::size(cases));
}

// A record that would not fit in the 128-byte buffer keeps what the dialogue reads of it:
// every string cut to 79 bytes, then what still does not fit cut from the end.
TEST(ElementRecordsLimits, LongRecords) {
  const std::string x124(124, 'x'), x200(200, 'x'), x79(79, 'x'), x78(78, 'x');
  {  // an action that fits exactly is kept whole; one byte more and it is cut to 79
    Scan s = scan("<form action=" + x124 + "></form>");
    EXPECT_EQ(s.data[0], "\0\0g\0"s + x124 + "\0\0"s);
    s = scan("<form action=" + x124 + "y></form>");
    EXPECT_EQ(s.data[0], "\0\0g\0"s + x79 + "\0\0"s);
  }
  const RecordCase cases[] = {
      // the name is cut to the 79 bytes of its string, so that the value still fits
      {"<input name=" + x200 + " value=abc>", "\0\x10t\0n"s + x78 + "\0vabc\0\0"s},
      // both cut to 79 bytes: together with the header they still fit
      {"<input name=" + x200 + " value=" + x200 + ">",
       "\0\x10t\0n"s + x78 + "\0v"s + std::string(128 - 3 - 80 - 2, 'x') + "\0\0"s},
      // a record of exactly 128 bytes is kept whole
      {"<input type=hidden name=" + std::string(100, 'n') + " value=" + std::string(21, 'v') + ">",
       "\0\x10h\0n"s + std::string(100, 'n') + "\0v"s + std::string(21, 'v') + "\0\0"s},
      // a checkbox makes room for its default value at the end
      {"<input type=checkbox name=" + std::string(119, 'n') + ">",
       "\0\x10" "c\0n"s + std::string(119, 'n') + "\0von\0\0"s},
      {"<input type=checkbox name=" + std::string(120, 'n') + ">",
       "\0\x10" "c\0n"s + std::string(78, 'n') + "\0von\0\0"s},
      {"<input name=" + x79 + " name=" + x79 + " type=radio>",
       "\0\x10" "a\0n"s + x78 + "\0n"s + std::string(128 - 3 - 80 - 2 - 4, 'x') + "\0von\0\0"s},
      // strings that cannot begin are left out
      {"<option value=" + x200 + " value=" + x200 + " value=" + x200 + ">",
       "\0\x30\0\0v"s + x78 + "\0v"s + std::string(128 - 3 - 80 - 2, 'x') + "\0\0"s},
      {"<select name=" + x200 + ">", "\0\x20\0\0"s + x79 + "\0\0"s},
  };
  expect_bodies(cases, std::size(cases));
}

TEST(MetaCharset, Cases) {
  struct Case {
    std::string page;
    int code;
  } cases[] = {
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">", 0},
      {"<META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=x-sjis\">", 0},
      {"<meta charset=\"EUC-JP\">", 2},
      {"<meta charset=iso-2022-jp>", 1},
      {"<meta charset=x-euc-jis>", 1},  // euc, then jis
      {"<meta content=\"charset=ISO-8859-1\">", 3},
      {"<meta name=keywords content=\"shift_jis euc\">", 3},  // no "charset"
      {"<meta content=\"shift; charset=utf-8\">", 4},          // shift only before charset
      {"<meta charset=UTF8>", 4},
      {"<meta content=\"utf-8\">", 3},
      {"<meta content=\"sjis\" charset=\"shift_jis\">", 0},
      {"<meta content=\"sjis\" charset=\"sjis\">", 3},         // the first sjis comes first
      // the charset test sees the first 128 bytes; the rest is page text before a form
      {"<meta content=\"" + std::string(110, 'x') + "\" charset=euc-jp>", 3},
      {"<meta content=\"" + std::string(100, 'x') + "\" charset=euc-jp>", 2},
      {"<meta charset=utf-8><meta charset=euc-jp>", 2},  // the last that decides wins
      {"<meta charset=euc-jp><meta charset=utf-8>", 4},
      {"<meta charset=euc-jp><meta charset=iso-8859-1>", 2},
      {"<meta charset=euc-jp><form></form><meta charset=shift_jis>", 0},
      {"<form><meta charset=euc-jp></form>", 3},  // not inside a form
      {"<meta x><html>charset=euc-jp>", 3},  // only the meta tag's own bytes count
  };
  for (const Case& c : cases) {
    charset_code = kCharsetUnknown;
    scan(c.page);
    EXPECT_EQ(charset_code, c.code) << c.page;
  }
  charset_code = kCharsetJis;
  scan("<meta charset=iso-8859-1><form></form>");
  EXPECT_EQ(charset_code, kCharsetJis);  // a charset test that decides nothing keeps the code
  charset_code = kCharsetUnknown;
}

}  // namespace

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
      {"<form accept-charset=euc-jp action=/x>", "\0\0g\0/x\0\0"s},  // names count whole
      {"<form action=/s autocomplete=off method=post>", "\0\0p\0/s\0\0"s},
      {"<FORM ACTION=\"http://h/a b\" METHOD=\"POST\">", "\0\0p\0http://h/a b\0\0"s},
      {"<form method=\"\">", "\0\0g\0\0\0"s},  // an empty or unknown method is GET
      {"<form method=put action=/p>", "\0\0g\0/p\0\0"s},
      {"<form method=posted>", "\0\0g\0\0\0"s},
      {"<form method>", "\0\0g\0\0\0"s},
      {"<form method=post method=get>", "\0\0g\0\0\0"s},  // the last method counts
      {"<form action=>", "\0\0g\0\0\0"s},
      {"<form action method=post>", "\0\0p\0\0\0"s},  // a bare action is an empty one
      {"<form action=\"\" method=post>", "\0\0p\0\0\0"s},
      {"<form action=/a action=/b>", "\0\0g\0/a\0\0"s},  // the first action only
      {"<form\naction=/x\nmethod=post>", "\0\0p\0/x\0\0"s},
      {"<form\taction=/x>", "\0\0g\0/x\0\0"s},
      {"<formx action=/x>", "\0\0g\0/x\0\0"s},  // the rest of a longer name goes
      {"<form id=f name=g action=/x>", "\0\0g\0/x\0\0"s},
      {"<form type=post action=/x>", "\0\0g\0/x\0\0"s},
      {"<form method = post>", "\0\0p\0\0\0"s},
      {"<form enctype=\"\" action=/x>", "\0\0g\0/x\0\0"s},
      {"<form enctype=Text/plain enctype>", "\0\0g\0\0\0"s},  // the last, empty: 0
      {"<form action=\"/q?a=1&amp;b=2\">", "\0\0g\0/q?a=1&b=2\0\0"s},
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

// What an input tag keeps: its type by the whole value, checked, and every name and value in
// page order; every other attribute is read and dropped, whatever its first letter.
TEST(ElementRecords, Input) {
  const RecordCase cases[] = {
      {"<input type=\"text\" name=\"q\" size=20>", "\0\x10t\0nq\0\0"s},
      {"<INPUT TYPE=RESET>", "\0\x10" "e\0\0"s},
      {"<input type=image name=go>", "\0\x10i\0ngo\0\0"s},
      {"<input type=RADIO name=r>", "\0\x10" "a\0nr\0von\0\0"s},
      {"<input type=r>", "\0\x10t\0\0"s},  // an unknown type is a text field
      {"<input type=\"\">", "\0\x10t\0\0"s},
      {"<input type>", "\0\x10t\0\0"s},
      {"<input type=search name=q>", "\0\x10t\0nq\0\0"s},
      {"<input type=text title=Name>", "\0\x10t\0\0"s},
      {"<input type=hidden tabindex=1 name=h>", "\0\x10h\0nh\0\0"s},
      {"<input type=hidden type=text>", "\0\x10t\0\0"s},  // the last type counts
      {"<input class=x name=a>", "\0\x10t\0na\0\0"s},
      {"<input type=radio name=a CHECKED>", "\0\x10" "a\1na\0von\0\0"s},
      {"<input type=checkbox name=c checked=\"false\">", "\0\x10" "c\1nc\0von\0\0"s},
      {"<input type=checkbox name=level>", "\0\x10" "c\0nlevel\0von\0\0"s},
      {"<input type=checkbox name=v1 value=\"\">", "\0\x10" "c\0nv1\0v\0\0"s},
      {"<input type=radio name=r value=1>", "\0\x10" "a\0nr\0v1\0\0"s},
      {"<input type=hidden name=r>", "\0\x10h\0nr\0\0"s},  // no default for other types
      {"<input name=r readonly>", "\0\x10t\0nr\0\0"s},
      {"<input name>", "\0\x10t\0n\0\0"s},
      {"<input name=\"\" value=v>", "\0\x10t\0n\0vv\0\0"s},
      {"<input name=a name=b vspace=5>", "\0\x10t\0na\0nb\0\0"s},
      {"<input name=a value=1 value=2>", "\0\x10t\0na\0v1\0v2\0\0"s},
      {"<input type=hidden value=\"a b\" name=n>", "\0\x10h\0va b\0nn\0\0"s},
      {"<INPUT NAME=A VALUE=B>", "\0\x10t\0nA\0vB\0\0"s},  // values keep their case
      {"<input type=\"submit\"value=\"Go\">", "\0\x10s\0vGo\0\0"s},
      {"<input type=text value size=\"35\" name=N>", "\0\x10t\0v\0nN\0\0"s},
      {"<input name=Naam value size=\"35\">", "\0\x10t\0nNaam\0v\0\0"s},
      {"<input size=\"3>\" name=n>", "\0\x10t\0nn\0\0"s},
      {"<input src=\"\" name=n>", "\0\x10t\0nn\0\0"s},
      {"<input \"name\"=x>", "\0\x10t\0\0"s},  // a quote is part of a name
  };
  expect_bodies(cases, std::size(cases));
}

// Every type value and the subtype it gives; a text field makes the form's index file.
TEST(ElementRecords, TypeValues) {
  struct Case {
    const char* type;
    char letter;
  } cases[] = {
      {"text", 't'},     {"password", 'p'}, {"hidden", 'h'},   {"submit", 's'},
      {"checkbox", 'c'}, {"radio", 'a'},    {"reset", 'e'},    {"image", 'i'},
      {"file", 'f'},     {"button", 'b'},   {"TEXT", 't'},     {"Hidden", 'h'},
      {"email", 't'},    {"search", 't'},   {"tel", 't'},      {"url", 't'},
      {"number", 't'},   {"date", 't'},     {"datetime-local", 't'}, {"range", 't'},
      {"", 't'},         {"submits", 't'},  {" hidden", 't'},  {"passwords", 't'},
      {"rad", 't'},      {"r", 't'},        {"hidden\n", 't'},
  };
  for (const Case& c : cases) {
    Scan s = scan("<form><input name=x type=\"" + std::string(c.type) + "\"></form>");
    ASSERT_EQ(s.forms, 1) << c.type;
    ASSERT_GT(s.data[0].size(), 7u) << c.type;
    EXPECT_EQ(s.data[0][7], c.letter) << "type=\"" << c.type << "\"";
    EXPECT_EQ(s.index[0].empty(), c.letter != 't') << c.type;
  }
}

// The attribute loop: blanks of every kind around names and '=', both quotes, bare names,
// '>' and blanks inside quoted values, and what ends a name or a value.
TEST(AttributeLoop, Cases) {
  const RecordCase cases[] = {
      {"<input name=a\ntype=hidden>", "\0\x10h\0na\0\0"s},
      {"<input\ntype=radio name=x>", "\0\x10" "a\0nx\0von\0\0"s},
      {"<input\ttype=hidden\tname=t>", "\0\x10h\0nt\0\0"s},
      {"<input\n  type=\"hidden\"\n  name=\"h\"\n  value=\"1\"\n>", "\0\x10h\0nh\0v1\0\0"s},
      {"<inputs type=hidden>", "\0\x10h\0\0"s},  // the rest of a longer name goes
      {"<input name\n=\n\"a\">", "\0\x10t\0na\0\0"s},
      {"<input name\t=\tb type = hidden>", "\0\x10h\0nb\0\0"s},
      {"<input name = \"kw\">", "\0\x10t\0nkw\0\0"s},
      {"<input type='hidden' name='a b' value='c'>", "\0\x10h\0na b\0vc\0\0"s},
      {"<input name=\" a\">", "\0\x10t\0n a\0\0"s},  // blanks inside quotes are kept
      {"<input name=q value=\"x>y\">", "\0\x10t\0nq\0vx>y\0\0"s},
      {"<input name=q value='a>b' type=hidden>", "\0\x10h\0nq\0va>b\0\0"s},
      {"<input value='say \"hi\"' name=\"it's\">", "\0\x10t\0vsay \"hi\"\0nit's\0\0"s},
      {"<input value=\"a\nb\tc  d\">", "\0\x10t\0va\nb\tc  d\0\0"s},  // placed as it stands
      {"<input name=a\tb>", "\0\x10t\0na\0\0"s},  // a tab ends an unquoted value
      {"<input name=a\"b'c>", "\0\x10t\0na\"b'c\0\0"s},
      {"<input name=/x/y/>", "\0\x10t\0n/x/y/\0\0"s},
      {"<input name=x />", "\0\x10t\0nx\0\0"s},
      {"<input/name=x>", "\0\x10t\0\0"s},  // the rest of the name runs to a blank or '>'
      {"<input disabled/name=a>", "\0\x10t\0na\0\0"s},
      {"<input name=\"a\"name=\"b\">", "\0\x10t\0na\0nb\0\0"s},
      {"<input name=\"a\"/value=\"b\"/>", "\0\x10t\0na\0vb\0\0"s},
      {"<input readonly name=a>", "\0\x10t\0na\0\0"s},
      {"<input name=>", "\0\x10t\0n\0\0"s},
      {"<input name= >", "\0\x10t\0n\0\0"s},
      {"<input name= value=x>", "\0\x10t\0nvalue=x\0\0"s},  // the value begins after blanks
      {"<input =x name=a>", "\0\x10t\0na\0\0"s},
      {"<input name=\"\"value=\"\">", "\0\x10t\0n\0v\0\0"s},
      {"<input name=a >", "\0\x10t\0na\0\0"s},
      {"<input Name=q>", "\0\x10t\0nq\0\0"s},
      {"<input namex=q valu=1>", "\0\x10t\0\0"s},  // names are compared whole
  };
  expect_bodies(cases, std::size(cases));
}

// Character references in values are decoded as a browser reads them; others stay as written.
TEST(AttributeLoop, CharacterReferences) {
  struct Case {
    std::string value, placed;
  } cases[] = {
      {"A&amp;B", "A&B"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"a&nbsp;b", "a b"},
      {"&#65;&#x42;&#X43;&#x6a;", "ABCj"},
      {"&#00000065;", "A"},
      {"&#000000065;", "&#000000065;"},  // more than eight digits
      {"&#127;&#1;", "\x7F\x01"},
      {"&#128;&#0;&#x80;&#xFF;&#12354;", "&#128;&#0;&#x80;&#xFF;&#12354;"},
      {"&AMP;&Lt;&copy;&hellip;", "&AMP;&Lt;&copy;&hellip;"},
      {"&amp x&lt", "&amp x&lt"},  // without ';'
      {"&&amp;", "&&"},
      {"&amp;amp;", "&amp;"},
      {"&#;&#x;&#xG;&#-1;", "&#;&#x;&#xG;&#-1;"},
      {"AT&T", "AT&T"},
      {"&#62;&#x3e;", ">>"},
      {"&", "&"},
  };
  for (const Case& c : cases) {
    for (const char* quote : {"\"", "'"}) {
      const std::string tag = "<input value=" + std::string(quote) + c.value + quote + ">";
      Scan s = scan("<form>" + tag + "</form>");
      EXPECT_EQ(to_hex(body_of(s)), to_hex("\0\x10t\0v"s + c.placed + "\0\0"s)) << tag;
    }
  }
  const RecordCase cases2[] = {
      {"<input value=a&amp;b name=a&lt;b>", "\0\x10t\0va&b\0na<b\0\0"s},  // unquoted values too
      {"<input type=\"hi&#100;den\">", "\0\x10h\0\0"s},                 // compared values too
      {"<input name=a&#9;b>", "\0\x10t\0na\tb\0\0"s},
  };
  expect_bodies(cases2, std::size(cases2));
  Scan s = scan("<form action=\"/q?a=1&amp;b=2&copy=3\"></form>");
  EXPECT_EQ(s.data[0], "\0\0g\0/q?a=1&b=2&copy=3\0\0"s);
}

TEST(ElementRecords, OnlyTextInputsMakeATextField) {
  struct Case {
    std::string tag;
    bool text_field;
  } cases[] = {
      {"<input>", true},         {"<input name=q>", true},         {"<input type=TEXT>", true},
      {"<input type=tel>", true}, {"<input type=password>", false}, {"<input title=x>", true},
      {"<input type=hidden>", false}, {"<input type=email>", true}, {"<input type=search>", true},
      {"<input type=submit>", false},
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
      {"<select\nname=s\nmultiple>", "\0\x20\0\1s\0\0"s},
      {"<select multiple=multiple name='s'>", "\0\x20\0\1s\0\0"s},
      {"<select name=s class=multiple>", "\0\x20\0\0s\0\0"s},
      {"<select name=\"A&amp;B\">", "\0\x20\0\0A&B\0\0"s},
      {"<option value=\"1\" selected>", "\0\x30\0\1v1\0\0"s},
      {"<option>", "\0\x30\0\0\0"s},
      {"<option style=x>", "\0\x30\0\0\0"s},
      {"<option selected=selected value='x y'>", "\0\x30\0\1vx y\0\0"s},
      {"<option\tvalue=\"A&amp;B\"\n>", "\0\x30\0\0vA&B\0\0"s},
      {"<option value=a value=b>", "\0\x30\0\0va\0vb\0\0"s},
      {"<option name=a label=b>", "\0\x30\0\0\0"s},
      // Selects without a name give no record; the select is skipped through the '>' after
      // the first "sel" after the first "</" (or "/" after a '>').
      {"a<select onchange=go()><option>A<option>B</select>z", "a\0z\0"s},
      {"<select name=\"\"><option>A</select>z", "\0z\0"s},
      {"<select name><option>A</select>z", "\0z\0"s},
      {"<select name=\"\" name=s><option>A</select>z", "\0z\0"s},  // the first name counts
      {"<select><option>A</b>c<i>sel>d</select>z", "\0d\0z\0"s},
      {"<select><option>A</option>B</select>z", "\0z\0"s},
      {"<select>\n<option value=1>A\n</SELECT>z", "\0z\0"s},
  };
  expect_bodies(cases, std::size(cases));
}

// A textarea is an input record of subtype 't' whose 'v' string is its content: nothing inside
// it is markup; one newline right after the start tag and any 0 byte are left out, character
// references are decoded as in values; the text after its end tag is its label string.
TEST(ElementRecords, Textarea) {
  const std::string x200(200, 'x');
  const RecordCase cases[] = {
      {"<textarea name=m>\nabc</textarea>", "\0\x10t\x02nm\0vabc\0\0"s},
      {"<textarea name=m></textarea>", "\0\x10t\x02nm\0v\0\0"s},
      {"<textarea>x</textarea>", "\0\x10t\x02vx\0\0"s},
      {"<TEXTAREA NAME=m ROWS=4 cols=40 value=z>t</TextArea>", "\0\x10t\x02nm\0vt\0\0"s},
      {"<textarea name=a name=b>t</textarea>", "\0\x10t\x02na\0nb\0vt\0\0"s},
      {"<textarea\nname='a>b'\n>x</textarea>", "\0\x10t\x02na>b\0vx\0\0"s},
      {"<textareas name=m>x</textarea>", "\0\x10t\x02nm\0vx\0\0"s},
      {"<textarea name=m>\n\nab\ncd\n</textarea>", "\0\x10t\x02nm\0v\nab\ncd\n\0\0"s},
      {"<textarea name=m> \nab</textarea>", "\0\x10t\x02nm\0v \nab\0\0"s},
      {"<textarea name=m>a<b>&amp;<input name=x><!--</textarea>-->",
       "\0\x10t\x02nm\0va<b>&<input name=x><!--\0-->\0"s},
      {"<textarea name=m>a</textar</textarea>", "\0\x10t\x02nm\0va</textar\0\0"s},
      {"<textarea name=m>a<</TEXTAREA>", "\0\x10t\x02nm\0va<\0\0"s},
      {"<textarea name=m>a<</textarea\n>b c", "\0\x10t\x02nm\0va<\0b \0c\0"s},
      {"<textarea name=m>a</textareax y>b", "\0\x10t\x02nm\0va\0b\0"s},
      {"<textarea name=m>a\0b\0</textarea>"s, "\0\x10t\x02nm\0vab\0\0"s},
      {"<textarea name=m>&lt;p&gt;&#65;&copy;&am</textarea>", "\0\x10t\x02nm\0v<p>A&copy;&am\0\0"s},
      {"<textarea name=m>&am&#60;/textarea>x</textarea>", "\0\x10t\x02nm\0v&am</textarea>x\0\0"s},
      {"<textarea name=m>x</textarea>Your message here",
       "\0\x10t\x02nm\0vx\0Your \0message here\0"s},
      {"<textarea name=m>x</textarea><input name=n>",
       "\0\x10t\x02nm\0vx\0\0\x10t\0nn\0\0"s},
      // The content is cut like any value; the 'v' string is there even when the names fill
      // the record.
      {"<textarea name=m>" + x200 + "</textarea>",
       "\0\x10t\x02nm\0v"s + std::string(78, 'x') + "\0\0"s},
      {"<textarea name=" + x200 + " name=" + x200 + ">abc</textarea>",
       "\0\x10t\x02n"s + std::string(78, 'x') + "\0n"s + std::string(41, 'x') + "\0v\0\0"s},
  };
  expect_bodies(cases, std::size(cases));
  Scan s = scan("<form><textarea>x</textarea></form><form><textarea name=m>x</textarea></form>");
  EXPECT_FALSE(s.index[0].empty());  // a text field, named or not
  EXPECT_FALSE(s.index[1].empty());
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
      // a decoded reference is one byte of the record; one that stays as written is all of its
      // bytes, and here those no longer fit
      {"<input value=\"" + std::string(122, 'x') + "&amp;\">",
       "\0\x10t\0v"s + std::string(122, 'x') + "&\0\0"s},
      {"<input value=\"" + std::string(122, 'x') + "&amp\">", "\0\x10t\0v"s + x78 + "\0\0"s},
      {"<input value=\"" + x200 + "&amp;\">", "\0\x10t\0v"s + x78 + "\0\0"s},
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

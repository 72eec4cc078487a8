#include "scanner/element_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/charset.h"
#include "scanner/form_scan.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

constexpr std::uint32_t kTextarea = 2;  // the flag of an input record from a textarea
constexpr std::uint32_t kListBox = 2;   // a select of a size above 1
constexpr std::uint32_t kDisabled = 4;  // disabled, by itself or by what encloses it
constexpr std::uint32_t kButton = 8;    // an input record from a button element

// Form start tags and the whole data file they give (with "</form>" right after them).
TEST(ElementRecords, FormHeader) {
  struct Case {
    std::string tag;
    char method;
    std::vector<std::string> strings;
  } cases[] = {
      {"<form method=post action=\"/cgi/q\">", 'p', {"a/cgi/q"}},
      {"<form>", 'g', {"a"}},
      {"<form action=/x method=GET enctype=\"multipart/form-data\">",
       'g',
       {"a/x", "emultipart/form-data"}},
      {"<form accept-charset=euc-jp action=/x>", 'g', {"ceuc-jp", "a/x"}},  // names count whole
      {"<form accept-chars=x action=/x>", 'g', {"a/x"}},
      {"<form action=/s autocomplete=off method=post>", 'p', {"a/s"}},
      {"<FORM ACTION=\"http://h/a b\" METHOD=\"POST\">", 'p', {"ahttp://h/a b"}},
      {"<form method=\"\">", 'g', {"a"}},  // an empty or unknown method is GET
      {"<form method=put action=/p>", 'g', {"a/p"}},
      {"<form method=posted>", 'g', {"a"}},
      {"<form method>", 'g', {"a"}},
      {"<form method=post method=get>", 'p', {"a"}},  // the first method counts
      {"<form action=>", 'g', {"a"}},
      {"<form action method=post>", 'p', {"a"}},  // a bare action is an empty one
      {"<form action=\"\" method=post>", 'p', {"a"}},
      {"<form action=/a action=/b>", 'g', {"a/a"}},  // the first action only
      {"<form\naction=/x\nmethod=post>", 'p', {"a/x"}},
      {"<form\taction=/x>", 'g', {"a/x"}},
      {"<formx action=/x>", 'g', {"a/x"}},  // the rest of a longer name goes
      {"<form id=f name=g action=/x>", 'g', {"if", "a/x"}},
      {"<form type=post action=/x>", 'g', {"a/x"}},
      {"<form method = post>", 'p', {"a"}},
      {"<form enctype=\"\" action=/x>", 'g', {"e", "a/x"}},
      {"<form enctype=Text/plain enctype>", 'g', {"eText/plain", "a"}},  // the first only
      {"<form action=\"/q?a=1&amp;b=2\">", 'g', {"a/q?a=1&b=2"}},
  };
  for (const Case& c : cases) {
    Scan s = scan(c.tag + "</form>");
    ASSERT_EQ(s.forms, 1) << c.tag;
    std::string head = record(0x00, static_cast<unsigned char>(c.method), 0, {});
    std::string strings;
    for (const std::string& str : c.strings) strings += str + '\0';
    head[7] = static_cast<char>(strings.size());
    EXPECT_EQ(to_hex(s.data[0]), to_hex(data_file(head + strings))) << c.tag;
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
// page order; every other attribute is read and dropped, whatever its first letter. Its label
// string ends the record.
TEST(ElementRecords, Input) {
  const std::string E = "\0"s;  // the final 0 of the data file
  const RecordCase cases[] = {
      {"<input type=\"text\" name=\"q\" size=20>", input('t', 0, {"nq", "l"}) + E},
      {"<INPUT TYPE=RESET>", input('e', 0, {"l"}) + E},
      {"<input type=image name=go>", input('i', 0, {"ngo", "l"}) + E},
      {"<input type=RADIO name=r>", input('a', 0, {"nr", "von", "l"}) + E},
      {"<input type=r>", input('t', 0, {"l"}) + E},  // an unknown type is a text field
      {"<input type=\"\">", input('t', 0, {"l"}) + E},
      {"<input type>", input('t', 0, {"l"}) + E},
      {"<input type=search name=q>", input('t', 0, {"nq", "l"}) + E},
      {"<input type=text title=Name>", input('t', 0, {"l"}) + E},
      {"<input type=hidden tabindex=1 name=h>", input('h', 0, {"nh", "l"}) + E},
      {"<input type=hidden type=text>", input('h', 0, {"l"}) + E},  // the first type counts
      {"<input type=image name=go alt=\"Search now\">",
       input('i', 0, {"ngo", "tSearch now", "l"}) + E},
      {"<input name=a disabled>", input('t', kDisabled, {"na", "l"}) + E},
      {"<input name=a disabled=false>", input('t', kDisabled, {"na", "l"}) + E},
      {"<input name=a data-disabled>", input('t', 0, {"na", "l"}) + E},
      {"<input class=x name=a>", input('t', 0, {"na", "l"}) + E},
      {"<input type=radio name=a CHECKED>", input('a', 1, {"na", "von", "l"}) + E},
      {"<input type=checkbox name=c checked=\"false\">", input('c', 1, {"nc", "von", "l"}) + E},
      {"<input type=checkbox name=level>", input('c', 0, {"nlevel", "von", "l"}) + E},
      {"<input type=checkbox name=v1 value=\"\">", input('c', 0, {"nv1", "v", "l"}) + E},
      {"<input type=radio name=r value=1>", input('a', 0, {"nr", "v1", "l"}) + E},
      {"<input type=hidden name=r>", input('h', 0, {"nr", "l"}) + E},  // no default here
      {"<input name=r readonly>", input('t', 0, {"nr", "l"}) + E},
      {"<input name>", input('t', 0, {"n", "l"}) + E},
      {"<input name=\"\" value=v>", input('t', 0, {"n", "vv", "l"}) + E},
      // Only the first attribute of a name counts, as in a browser.
      {"<input name=a name=b vspace=5>", input('t', 0, {"na", "l"}) + E},
      {"<input name=a value=1 value=2>", input('t', 0, {"na", "v1", "l"}) + E},
      {"<input type=hidden name=h value=\" \">", input('h', 0, {"nh", "v ", "l"}) + E},
      {"<input type=hidden value=\"a b\" name=n>", input('h', 0, {"va b", "nn", "l"}) + E},
      {"<INPUT NAME=A VALUE=B>", input('t', 0, {"nA", "vB", "l"}) + E},  // values keep their case
      {"<input type=\"submit\"value=\"Go\">", input('s', 0, {"vGo", "l"}) + E},
      {"<input type=text value size=\"35\" name=N>", input('t', 0, {"v", "nN", "l"}) + E},
      {"<input name=Naam value size=\"35\">", input('t', 0, {"nNaam", "v", "l"}) + E},
      {"<input size=\"3>\" name=n>", input('t', 0, {"nn", "l"}) + E},
      {"<input src=\"\" name=n>", input('t', 0, {"nn", "l"}) + E},
      {"<input \"name\"=x>", input('t', 0, {"l"}) + E},  // a quote is part of a name
  };
  expect_bodies(cases, std::size(cases));
}

// The label string: the text right after an input up to its first blank or newline, whatever
// its first letter; a record, a break or the end of the form ends it earlier.
TEST(ElementRecords, InputLabels) {
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<input type=checkbox name=c>Apple pie",
       input('c', 0, {"nc", "von", "lApple "}) + "pie" + E},
      {"<input type=radio name=r value=1>no thanks",
       input('a', 0, {"nr", "v1", "lno "}) + "thanks" + E},
      {"<input name=a>very\ngood", input('t', 0, {"na", "lvery\n"}) + "good" + E},
      {"<input name=a> x", input('t', 0, {"na", "l "}) + "x" + E},
      {"<input name=a><input name=b>", input('t', 0, {"na", "l"}) + input('t', 0, {"nb", "l"}) + E},
      {"<input name=a>v<br><br>w", input('t', 0, {"na", "lv"}) + brk() + "w" + E},
      {"<input name=a>nv&amp;x <b>y</b>", input('t', 0, {"na", "lnvx "}) + "y" + E},
      {"<input name=a>\x82\xA0\x82\xA2 z", input('t', 0, {"na", "l\x82\xA0\x82\xA2 "}) + "z" + E},
  };
  expect_bodies(cases, std::size(cases));
}

// Every type value and the subtype it gives; a text field makes the form's index file.
TEST(ElementRecords, TypeValues) {
  struct Case {
    const char* type;
    char letter;
  } cases[] = {
      {"text", 't'},
      {"password", 'p'},
      {"hidden", 'h'},
      {"submit", 's'},
      {"checkbox", 'c'},
      {"radio", 'a'},
      {"reset", 'e'},
      {"image", 'i'},
      {"file", 'f'},
      {"button", 'b'},
      {"TEXT", 't'},
      {"Hidden", 'h'},
      {"email", 't'},
      {"search", 't'},
      {"tel", 't'},
      {"url", 't'},
      {"number", 't'},
      {"date", 't'},
      {"datetime-local", 't'},
      {"range", 't'},
      {"", 't'},
      {"submits", 't'},
      {" hidden", 't'},
      {"passwords", 't'},
      {"rad", 't'},
      {"r", 't'},
      {"hidden\n", 't'},
  };
  const std::size_t subtype_at = kSignature.size() + header('g', {"a"}).size() + 2;
  for (const Case& c : cases) {
    Scan s = scan("<form><input name=x type=\"" + std::string(c.type) + "\"></form>");
    ASSERT_EQ(s.forms, 1) << c.type;
    ASSERT_GT(s.data[0].size(), subtype_at) << c.type;
    EXPECT_EQ(s.data[0][subtype_at], c.letter) << "type=\"" << c.type << "\"";
    EXPECT_EQ(s.index[0].empty(), c.letter != 't') << c.type;
  }
}

// The attribute loop: blanks of every kind around names and '=', both quotes, bare names,
// '>' and blanks inside quoted values, and what ends a name or a value.
TEST(AttributeLoop, Cases) {
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<input name=a\ntype=hidden>", input('h', 0, {"na", "l"}) + E},
      {"<input\ntype=radio name=x>", input('a', 0, {"nx", "von", "l"}) + E},
      {"<input\ttype=hidden\tname=t>", input('h', 0, {"nt", "l"}) + E},
      {"<input\n  type=\"hidden\"\n  name=\"h\"\n  value=\"1\"\n>",
       input('h', 0, {"nh", "v1", "l"}) + E},
      {"<inputs type=hidden>", input('h', 0, {"l"}) + E},  // the rest of a longer name goes
      {"<input name\n=\n\"a\">", input('t', 0, {"na", "l"}) + E},
      {"<input name\t=\tb type = hidden>", input('h', 0, {"nb", "l"}) + E},
      {"<input name = \"kw\">", input('t', 0, {"nkw", "l"}) + E},
      {"<input type='hidden' name='a b' value='c'>", input('h', 0, {"na b", "vc", "l"}) + E},
      {"<input name=\" a\">", input('t', 0, {"n a", "l"}) + E},  // blanks inside quotes are kept
      {"<input name=q value=\"x>y\">", input('t', 0, {"nq", "vx>y", "l"}) + E},
      {"<input name=q value='a>b' type=hidden>", input('h', 0, {"nq", "va>b", "l"}) + E},
      {"<input value='say \"hi\"' name=\"it's\">",
       input('t', 0, {"vsay \"hi\"", "nit's", "l"}) + E},
      {"<input value=\"a\nb\tc  d\">", input('t', 0, {"va\nb\tc  d", "l"}) + E},  // as it stands
      {"<input name=a\tb>", input('t', 0, {"na", "l"}) + E},  // a tab ends an unquoted value
      {"<input name=a\"b'c>", input('t', 0, {"na\"b'c", "l"}) + E},
      {"<input name=/x/y/>", input('t', 0, {"n/x/y/", "l"}) + E},
      {"<input name=x />", input('t', 0, {"nx", "l"}) + E},
      {"<input/name=x>", input('t', 0, {"l"}) + E},  // the rest of the name runs to a blank or '>'
      {"<input disabled/name=a>", input('t', kDisabled, {"na", "l"}) + E},
      {"<input name=\"a\"name=\"b\">", input('t', 0, {"na", "l"}) + E},
      {"<input name=\"a\"/value=\"b\"/>", input('t', 0, {"na", "vb", "l"}) + E},
      {"<input readonly name=a>", input('t', 0, {"na", "l"}) + E},
      {"<input name=>", input('t', 0, {"n", "l"}) + E},
      {"<input name= >", input('t', 0, {"n", "l"}) + E},
      {"<input name= value=x>", input('t', 0, {"nvalue=x", "l"}) + E},  // it begins after blanks
      {"<input =x name=a>", input('t', 0, {"na", "l"}) + E},
      {"<input name=\"\"value=\"\">", input('t', 0, {"n", "v", "l"}) + E},
      {"<input name=a >", input('t', 0, {"na", "l"}) + E},
      {"<input Name=q>", input('t', 0, {"nq", "l"}) + E},
      {"<input namex=q valu=1>", input('t', 0, {"l"}) + E},  // names are compared whole
      // A 0 byte of the page is no part of a string: no string holds one.
      {"<input name=\"a\0b\" value=\"\0\">"s, input('t', 0, {"nab", "v", "l"}) + E},
  };
  expect_bodies(cases, std::size(cases));
}

// Character references in values are decoded as a browser reads them; others stay as written.
// In a Shift-JIS page a character Shift-JIS holds is decoded into it, as nkf converts it, and
// one it lacks is `&#N;`, as a browser sends it.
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
      {"&#128;&#0;&#x80;&#xFF;&#12354;", "&#8364;&#65533;&#8364;&#255;\x82\xA0"},
      {"&AMP;&Lt;&copy;&hellip;", "&\x81\xE1&#169;\x81\x63"},
      {"&#xFF5E;&#x2225;&#x2015;&#xFF0D;&yen;&#xFF71;",
       "\x81\x60\x81\x61\x81\x5C\x81\x7C\x81\x8F\x83\x41"},
      {"&#x2713;&eacute;&#128512;&NotEqualTilde;", "&#10003;&#233;&#128512;&#8770;&#824;"},
      {"&#xD800;&#x110000;&copyx;", "&#65533;&#65533;&copyx;"},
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
      EXPECT_EQ(to_hex(body_of(s)), to_hex(input('t', 0, {"v" + c.placed, "l"}) + "\0"s)) << tag;
    }
  }
  // A UTF-8 page that was not converted: every character in UTF-8.
  const Case utf8_cases[] = {
      {"A&amp;B&nbsp;&lt;", "A&B\xC2\xA0<"},
      {"&#x2713;&eacute;&copy;&euro;&trade;",
       "\xE2\x9C\x93\xC3\xA9\xC2\xA9\xE2\x82\xAC\xE2\x84\xA2"},
      {"&#128512;&#x1F600;&#xFF5E;", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xEF\xBD\x9E"},
      {"&#128;&#0;&#xD800;", "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&CounterClockwiseContourIntegral;&NotEqualTilde;", "\xE2\x88\xB3\xE2\x89\x82\xCC\xB8"},
      {"&copy &copyx; Caf\xC3\xA9 \xE3\x81", "&copy &copyx; Caf\xC3\xA9 \xE3\x81"},
  };
  scan_options.utf8_page = 1;
  for (const Case& c : utf8_cases) {
    const std::string tag = "<input value=\"" + c.value + "\">";
    Scan s = scan("<form>" + tag + "</form>");
    const std::string want =
        "VF\x02U" + header('g', {"a"}) + input('t', 0, {"v" + c.placed, "l"}) + "\0"s;
    EXPECT_EQ(to_hex(s.data.empty() ? "" : s.data[0]), to_hex(want)) << tag;
  }
  scan_options.utf8_page = 0;
  const RecordCase cases2[] = {
      {"<input value=a&amp;b name=a&lt;b>", input('t', 0, {"va&b", "na<b", "l"}) + "\0"s},
      {"<input type=\"hi&#100;den\">", input('h', 0, {"l"}) + "\0"s},  // compared values too
      {"<input name=a&#9;b>", input('t', 0, {"na\tb", "l"}) + "\0"s},
  };
  expect_bodies(cases2, std::size(cases2));
  Scan s = scan("<form action=\"/q?a=1&amp;b=2&copy=3\"></form>");
  EXPECT_EQ(s.data[0], data_file(header('g', {"a/q?a=1&b=2&copy=3"})));
}

TEST(ElementRecords, OnlyTextInputsMakeATextField) {
  struct Case {
    std::string tag;
    bool text_field;
  } cases[] = {
      {"<input>", true},
      {"<input name=q>", true},
      {"<input type=TEXT>", true},
      {"<input type=tel>", true},
      {"<input type=password>", false},
      {"<input title=x>", true},
      {"<input type=hidden>", false},
      {"<input type=email>", true},
      {"<input type=search>", true},
      {"<input type=submit>", false},
  };
  for (const Case& c : cases) {
    Scan s = scan("<form>" + c.tag + "</form>");
    EXPECT_EQ(s.index[0].empty(), !c.text_field) << c.tag;
  }
}

TEST(ElementRecords, SelectAndOption) {
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<select name=s multiple size=3>", select_record(1 | kListBox, "s") + E},
      {"<select name=s size=\" +2\">", select_record(kListBox, "s") + E},
      {"<select name=s size=1>", select_record(0, "s") + E},
      {"<select name=s size=x5>", select_record(0, "s") + E},
      {"<select name=s disabled>", select_record(kDisabled, "s") + E},
      {"<option disabled>", option(kDisabled, {"l"}) + E},
      {"<select id=x name=y name=z>", select_record(0, "y") + E},  // the first name only
      {"<select name=\"a b\">", select_record(0, "a b") + E},
      {"<select\nname=s\nmultiple>", select_record(1, "s") + E},
      {"<select multiple=multiple name='s'>", select_record(1, "s") + E},
      {"<select name=s class=multiple>", select_record(0, "s") + E},
      {"<select name=\"A&amp;B\">", select_record(0, "A&B") + E},
      {"<option value=\"1\" selected>", option(1, {"v1", "l"}) + E},
      {"<option>", option(0, {"l"}) + E},
      {"<option style=x>", option(0, {"l"}) + E},
      {"<option selected=selected value='x y'>", option(1, {"vx y", "l"}) + E},
      {"<option\tvalue=\"A&amp;B\"\n>", option(0, {"vA&B", "l"}) + E},
      {"<option value=a value=b>", option(0, {"va", "l"}) + E},
      {"<option name=a label=b>", option(0, {"l"}) + E},
      // The option's label: the text after it to the next record, break or end of select.
      {"<option value=1>Tokyo <b>to</b> Osaka", option(0, {"v1", "lTokyo to Osaka"}) + E},
      {"<option>vTokyo\n<option>nara", option(0, {"lvTokyo\n"}) + option(0, {"lnara"}) + E},
      {"<select name=s><option>A</select>z",
       select_record(0, "s") + option(0, {"lA"}) + "\0z"s + E},
      {"<option>A<p>B", option(0, {"lA"}) + brk() + "B" + E},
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

// A textarea is an input record of subtype 't' with the textarea flag, whose 'v' string is its
// content: nothing inside it is markup; one newline right after the start tag is left out,
// character references are decoded as in values; the text after its end tag is its label.
TEST(ElementRecords, Textarea) {
  const std::string E = "\0"s, x200(200, 'x');
  const RecordCase cases[] = {
      {"<textarea name=m>\nabc</textarea>", input('t', kTextarea, {"nm", "vabc", "l"}) + E},
      {"<textarea name=m></textarea>", input('t', kTextarea, {"nm", "v", "l"}) + E},
      {"<textarea>x</textarea>", input('t', kTextarea, {"vx", "l"}) + E},
      {"<TEXTAREA NAME=m ROWS=4 cols=40 value=z>t</TextArea>",
       input('t', kTextarea, {"nm", "vt", "l"}) + E},
      {"<textarea name=a name=b>t</textarea>", input('t', kTextarea, {"na", "vt", "l"}) + E},
      {"<textarea name=a disabled>t</textarea>",
       input('t', kTextarea | kDisabled, {"na", "vt", "l"}) + E},
      {"<textarea\nname='a>b'\n>x</textarea>", input('t', kTextarea, {"na>b", "vx", "l"}) + E},
      {"<textareas name=m>x</textarea>", input('t', kTextarea, {"nm", "vx", "l"}) + E},
      {"<textarea name=m>\n\nab\ncd\n</textarea>",
       input('t', kTextarea, {"nm", "v\nab\ncd\n", "l"}) + E},
      {"<textarea name=m> \nab</textarea>", input('t', kTextarea, {"nm", "v \nab", "l"}) + E},
      {"<textarea name=m>a<b>&amp;<input name=x><!--</textarea>-->",
       input('t', kTextarea, {"nm", "va<b>&<input name=x><!--", "l-->"}) + E},
      {"<textarea name=m>a</textar</textarea>",
       input('t', kTextarea, {"nm", "va</textar", "l"}) + E},
      {"<textarea name=m>a<</TEXTAREA>", input('t', kTextarea, {"nm", "va<", "l"}) + E},
      {"<textarea name=m>a<</textarea\n>b c",
       input('t', kTextarea, {"nm", "va<", "lb "}) + "c" + E},
      {"<textarea name=m>a</textareax y>b", input('t', kTextarea, {"nm", "va", "lb"}) + E},
      {"<textarea name=m>a\0b\0</textarea>"s, input('t', kTextarea, {"nm", "vab", "l"}) + E},
      {"<textarea name=m>&lt;p&gt;&#65;&copy;&am</textarea>",
       input('t', kTextarea, {"nm", "v<p>A&#169;&am", "l"}) + E},
      {"<textarea name=m>&am&#60;/textarea>x</textarea>",
       input('t', kTextarea, {"nm", "v&am</textarea>x", "l"}) + E},
      {"<textarea name=m>x</textarea>Your message here",
       input('t', kTextarea, {"nm", "vx", "lYour "}) + "message here" + E},
      {"<textarea name=m>x</textarea><input name=n>",
       input('t', kTextarea, {"nm", "vx", "l"}) + input('t', 0, {"nn", "l"}) + E},
      // Long content and long names are whole.
      {"<textarea name=m>" + x200 + "</textarea>",
       input('t', kTextarea, {"nm", "v" + x200, "l"}) + E},
      {"<textarea name=" + x200 + " name=" + x200 + ">abc</textarea>",
       input('t', kTextarea, {"n" + x200, "vabc", "l"}) + E},
  };
  expect_bodies(cases, std::size(cases));
  Scan s = scan("<form><textarea>x</textarea></form><form><textarea name=m>x</textarea></form>");
  EXPECT_FALSE(s.index[0].empty());  // a text field, named or not
  EXPECT_FALSE(s.index[1].empty());
}

// Strings are whole, however long: an action, names, values, every value of an option.
// A button element is an input record of the button flag: submit unless its type is reset or
// button, its content (to its end tag) the label.
TEST(ElementRecords, ButtonElements) {
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<button name=go value=1>Go <b>now</b></button>x",
       input('s', kButton, {"ngo", "v1", "lGo now"}) + "x" + E},
      {"<button>Send</button>", input('s', kButton, {"lSend"}) + E},
      {"<button type=SUBMIT name=a>", input('s', kButton, {"na", "l"}) + E},
      {"<button type=menu name=a>", input('s', kButton, {"na", "l"}) + E},  // unknown: submit
      {"<button type=reset>R</button>", input('e', kButton, {"lR"}) + E},
      {"<button type=button name=b>B</button>", input('b', kButton, {"nb", "lB"}) + E},
      {"<button name=a disabled>", input('s', kButton | kDisabled, {"na", "l"}) + E},
      {"<button name=a>x<input name=q>",
       input('s', kButton, {"na", "lx"}) + input('t', 0, {"nq", "l"}) + E},
  };
  expect_bodies(cases, std::size(cases));
}

// A disabled fieldset disables every control inside it but those of its first legend; a
// disabled optgroup its options.
TEST(ElementRecords, DisabledByWhatEnclosesThem) {
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<fieldset disabled><input name=a></fieldset><input name=b>",
       input('t', kDisabled, {"na", "l"}) + input('t', 0, {"nb", "l"}) + E},
      {"<fieldset disabled><legend><input name=a></legend><input name=b></fieldset>",
       input('t', 0, {"na", "l"}) + input('t', kDisabled, {"nb", "l"}) + E},
      {"<fieldset disabled><legend>x</legend><legend><input name=a></legend></fieldset>",
       "x"s + input('t', kDisabled, {"na", "l"}) + E},  // only the first legend
      {"<fieldset disabled><fieldset><legend><input name=a></legend></fieldset></fieldset>",
       input('t', kDisabled, {"na", "l"}) + E},  // the legend of an inner fieldset
      {"<fieldset><fieldset disabled></fieldset><select name=s></fieldset><input name=b>",
       select_record(0, "s") + input('t', 0, {"nb", "l"}) + E},
      {"</fieldset><fieldset disabled></fieldset></fieldset><input name=b>",
       input('t', 0, {"nb", "l"}) + E},  // a stray end tag closes nothing
      {"<fieldset disabled><button name=a>", input('s', kButton | kDisabled, {"na", "l"}) + E},
      {"<select name=s><optgroup disabled><option>a<optgroup><option>b</select>",
       select_record(0, "s") + option(kDisabled, {"la"}) + option(0, {"lb"}) + "\0"s + E},
      {"<select name=s><optgroup disabled><option>a</optgroup><option>b</select>",
       select_record(0, "s") + option(kDisabled, {"la"}) + option(0, {"lb"}) + "\0"s + E},
  };
  expect_bodies(cases, std::size(cases));
}

TEST(ElementRecords, LongStringsAreWhole) {
  const std::string x5000(5000, 'x'), x200(200, 'x'), n120(120, 'n');
  Scan s = scan("<form action=" + x5000 + "></form>");
  EXPECT_EQ(s.data[0], data_file(header('g', {"a" + x5000})));
  const std::string E = "\0"s;
  const RecordCase cases[] = {
      {"<input name=" + x200 + " value=" + x200 + ">",
       input('t', 0, {"n" + x200, "v" + x200, "l"}) + E},
      {"<input type=checkbox name=" + n120 + ">", input('c', 0, {"n" + n120, "von", "l"}) + E},
      {"<input value=\"" + x200 + "&amp;\">", input('t', 0, {"v" + x200 + "&", "l"}) + E},
      {"<option value=" + x200 + " value=" + x200 + " value=" + x200 + ">",
       option(0, {"v" + x200, "l"}) + E},
      {"<select name=" + x200 + ">", select_record(0, x200) + E},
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
      {"<meta content=\"shift; charset=utf-8\">", 4},         // shift only before charset
      {"<meta charset=UTF8>", 4},
      {"<meta content=\"utf-8\">", 3},
      {"<meta content=\"sjis\" charset=\"shift_jis\">", 0},
      {"<meta content=\"sjis\" charset=\"sjis\">", 3},  // the first sjis comes first
      // the charset test sees the first 128 bytes; the rest is page text before a form
      {"<meta content=\"" + std::string(110, 'x') + "\" charset=euc-jp>", 3},
      {"<meta content=\"" + std::string(100, 'x') + "\" charset=euc-jp>", 2},
      {"<meta charset=utf-8><meta charset=euc-jp>", 2},  // the last that decides wins
      {"<meta charset=euc-jp><meta charset=utf-8>", 4},
      {"<meta charset=euc-jp><meta charset=iso-8859-1>", 2},
      {"<meta charset=euc-jp><form></form><meta charset=shift_jis>", 0},
      {"<form><meta charset=euc-jp></form>", 3},  // not inside a form
      {"<meta x><html>charset=euc-jp>", 3},       // only the meta tag's own bytes count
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

TEST(MetaCharset, ACodeNamedBeforeTheMarkupStays) {
  // The byte order mark or the HTTP header named the code: the meta tags and the page after
  // them are read as always, and the code stays.
  for (std::int16_t code : {kCharsetUtf8, kCharsetEuc}) {
    charset_code = code;
    charset_locked = true;
    scan("<meta charset=shift_jis><meta charset=iso-2022-jp><form><input name=a></form>");
    EXPECT_EQ(charset_code, code);
    EXPECT_EQ(form_count, 1);
  }
  reset_charset();
}

}  // namespace

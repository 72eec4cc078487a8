#include "scanner/tag_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/exit.h"
#include "platform/page_reader.h"
#include "scanner/markup_pass.h"
#include "scanner/text_runs.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

std::string rest_of_page() {
  std::string rest;
  for (int c; (c = page_getc()) >= 0;) rest += static_cast<char>(c);
  return rest;
}

// The recognizer before a form: the code it returns and the bytes it leaves unread.
TEST(TagRecognizer, NameTable) {
  struct Case {
    const char* page;
    int code;
    const char* rest;
  } cases[] = {
      {"<FORM action=x>", kTagForm, " action=x>"},
      {"<Form>", kTagForm, ">"},
      {"<form>", kTagForm, ">"},
      {"<br>", kTagBr, ">"},
      {"<br/>", kTagBr, "/>"},
      {"<brx>", kTagBr, "x>"},  // longer names match as prefixes
      {"<b><br>", kTagBr, ">"},
      {"<big><br>", kTagBr, ">"},
      {"<body><br>", kTagBr, ">"},
      {"<a href=x>", kTagAnchor, "href=x>"},  // the blank after the letter is taken
      {"<a><br>", kTagBr, ">"},
      {"<abbr><br>", kTagBr, ">"},
      {"<a\n>", kTagAnchor, ">"},  // a tab or newline after a name is a blank, as in a browser
      {"<a\thref=x>", kTagAnchor, "href=x>"},
      {"<p>x", kTagP, "x"},
      {"<p align=x>", kTagP, "align=x>"},
      {"<pre><br>", kTagBr, ">"},
      {"<param><br>", kTagBr, ">"},
      {"<p\n>", kTagP, ">"},
      {"<button type=submit>", kTagButton, " type=submit>"},
      {"<fieldset disabled>", kTagFieldset, " disabled>"},
      {"<legend>", kTagLegend, ">"},
      {"<optgroup label=x>", kTagOptgroup, " label=x>"},
      {"<opt><optgroup>", kTagOptgroup, ">"},
      {"</button>", kTagButtonEnd, ">"},
      {"</fieldset>", kTagFieldsetEnd, ">"},
      {"</legend>", kTagLegendEnd, ">"},
      {"</optgroup>", kTagOptgroupEnd, ">"},
      {"</a\n>", kTagAnchorEnd, ">"},  // an end tag split over two lines
      {"<table border=1>", kTagTable, " border=1>"},
      {"<tr>", kTagTr, ">"},
      {"<track>", kTagTr, "ack>"},
      {"<td><th><tbody><title><template><texta><br>", kTagBr, ">"},
      {"<textarea name=m>", kTagTextarea, " name=m>"},
      {"<TEXTAREA>", kTagTextarea, ">"},
      {"<textareas>", kTagTextarea, "s>"},
      {"<input type=x>", kTagInput, " type=x>"},
      {"<img src=x><br>", kTagBr, ">"},
      {"<font><br>", kTagBr, ">"},
      {"<OPTION>", kTagOption, ">"},
      {"<select>", kTagSelect, ">"},
      {"<meta charset=x>", kTagMeta, " charset=x>"},
      {"<html><br>", kTagBr, ">"},
      {"</a >", kTagAnchorEnd, ">"},
      {"</a><br>", kTagBr, ">"},
      {"</form>", kTagFormEnd, ">"},
      {"</SELECT>", kTagSelectEnd, ">"},
      {"</html>", kTagHtmlEnd, ">"},
      {"</p></table></tr></br><br>", kTagBr, ">"},  // end tags of start-only names
      {"<!-- x -->", kTagComment, " x -->"},
      {"<!DOCTYPE html><br>", kTagBr, ">"},
      {"< form><br>", kTagBr, ">"},
      {"<form", kTagForm, ""},
      // Unrecognised tags stay open through their '>': what lies inside is not a tag.
      {"<>x<form>y>", kTagEndOfPage, ""},
      {"<b<form>", kTagEndOfPage, ""},
      {"<x <br>>", kTagEndOfPage, ""},
      {"<td x=\"<br>\"<form>", kTagForm, ">"},
      // Before a form nothing but tags counts: no entities, comments are not skipped.
      {"&lt;br>&<br>", kTagBr, ">"},
      {"<!-- <form> -->", kTagComment, " <form> -->"},
      // The end of the page in text or in a name.
      {"", kTagEndOfPage, ""},
      {"text", kTagEndOfPage, ""},
      {"<", kTagEndOfPage, ""},
      {"</", kTagEndOfPage, ""},
      {"<fo", kTagEndOfPage, ""},
      {"<td", kTagEndOfPage, ""},
  };
  for (const Case& c : cases) {
    page_open_memory(c.page, std::strlen(c.page));
    EXPECT_EQ(next_tag(false), c.code) << c.page;
    EXPECT_EQ(rest_of_page(), c.rest) << c.page;
  }
  page_close();
}

// Before a form the scan asks only for form, meta and textarea start tags, comments and html
// end tags:
// next_tag_before_form gives what next_tag(false) called until one of those gives, and leaves
// the same bytes, also where its search of the buffer passes over many tags at once.
TEST(TagRecognizer, BeforeAFormOnlyFormMetaAndHtmlEndCount) {
  std::string markup;  // dull markup, long enough for several blocks of the buffer search
  for (int i = 0; i < 12; ++i) markup += "<td class=\"c\">text</td><a href=x>y</a>\n";
  // Each with markup after it too, so that the search by blocks meets it, not the byte-by-byte
  // reading near the end of the buffer.
  const std::string pages[] = {
      "",
      "text only",
      "<br><p>x<table><tr><a href=x>y</a><form action=1>",
      markup + "<!-- <form action=9> -->" + markup,
      markup + "<!DOCTYPE html>" + markup,
      markup + "<FORM action=2>" + markup,
      markup + "<meta charset=x>" + markup,
      markup + "</HTML>" + markup,
      markup + "<b title=\"<form action=3>\">" + markup + "<form action=4>",
      markup + "<a title=\"<form action=5>\">" + markup,
      markup + "<>x<form action=6>y>z" + markup,
      markup + "</>x<form action=7>y>z" + markup,
      markup + "</h3><font><form action=8>" + markup,
      markup + "<td x=\"<br>\"<form>" + markup,
      markup + "<td x=\"y",
      markup + "<fo",
      markup,
      markup + "<textarea name=t>" + markup,
      markup + "<TEXTAREA>" + markup,
      markup + "<tEmplate><tex><title>x</title><table><te>" + markup,
      markup + "<te",
  };
  const BlockScan fastest = fastest_block_scan();
  for (BlockScan way : {BlockScan::kBytes, BlockScan::kSse2, BlockScan::kAvx2}) {
    if (way > fastest) continue;  // not on this processor
    block_scan = way;
    for (const std::string& page : pages) {
      page_open_memory(page.data(), page.size());
      std::uint8_t want;
      do want = next_tag(false);
      while (want != kTagForm && want != kTagMeta && want != kTagTextarea && want != kTagComment &&
             want != kTagHtmlEnd && want != kTagEndOfPage);
      const std::string want_rest = rest_of_page();
      page_open_memory(page.data(), page.size());
      EXPECT_EQ(next_tag_before_form(), want) << page << " way " << static_cast<int>(way);
      EXPECT_EQ(rest_of_page(), want_rest) << page << " way " << static_cast<int>(way);
    }
  }
  block_scan = fastest;
  page_close();
}

TEST(TagRecognizer, OneLetterNamesRecordWhatEndedThem) {
  page_open_memory("<p>", 3);
  ASSERT_EQ(next_tag(false), kTagP);
  EXPECT_EQ(tag_name_end, '>');
  page_open_memory("<P x", 4);
  ASSERT_EQ(next_tag(false), kTagP);
  EXPECT_EQ(tag_name_end, ' ');
  page_close();
}

// Text inside a form as the text-run writer leaves it (the data file after the header of a
// bare form tag, the final 0 included).
TEST(TextRuns, Cases) {
  const std::string br = brk();  // the 0 before a break record and the record
  struct Case {
    std::string inside, body;
  } cases[] = {
      {"A&amp;B &nbsp;C", "AB C\0"s},
      {"AT&T rocks", "ATks\0"s},  // five bytes after '&', none of them ';'
      {"&lt;&gt;", "&gt;\0"s},    // an '&' right after an entity is text
      {"a&;b", "ab\0"s},
      {"a < b > c", "a c\0"s},
      {"x \t\n y", "x y\0"s},
      {"x\n \ty", "x\ny\0"s},
      {"\tx", " x\0"s},
      {"a > b", "a > b\0"s},  // a '>' outside any tag is text
      {"a <b> <!-- c --> <a href=d>e</a> &amp; <br> b", "a e b\0"s},
      {"Text<br>More", "TextMore\0"s},
      {"Text<br><br>More", "Text"s + br + "More\0"s},
      {"Text<br> <br> \nMore", "Text "s + br + "More\0"s},
      {"<p>  <input name=a>",
       " " + input('t', 0, {"na", "l"}) + "\0"s},  // a record cancels the break
      {"<p>Q1", br + "Q1\0"s},
      {"<P>Q1", br + "Q1\0"s},
      {"<p align=center>Q1", br + "Q1\0"s},
      {"<table width=1><tr>x", br + "x\0"s},
      {"<br><input name=a><br>x", input('t', 0, {"na", "lx"}) + "\0"s},
      {"<p>\n</form>", "\n\0"s},  // no visible byte: no break record
      {"<input type=checkbox name=c>Apple pie\n",
       input('c', 0, {"nc", "von", "lApple "}) + "pie\n\0"s},
      {"<input type=hidden name=h value=1><select name=s><option>Tokyo Osaka",
       input('h', 0, {"nh", "v1", "l"}) + select_record(0, "s") + option(0, {"lTokyo Osaka"}) +
           "\0"s},
      {"x <input name=a> y", "x " + input('t', 0, {"na", "l "}) + "y\0"s},
      {"<input name=a>\n\nz", input('t', 0, {"na", "l\n"}) + "z\0"s},
      {"<input name=a><br><br>x", input('t', 0, {"na", "l"}) + br + "x\0"s},
      {"<input name=a>x</select>y", input('t', 0, {"na", "lx"}) + "\0y\0"s},
      // A 0 of the page ends the label, and stays in the text run.
      {"<input name=a>x\0y z"s, input('t', 0, {"na", "lx"}) + "\0y z\0"s},
      {"\x82\xA0 \x93\xFA", "\x82\xA0 \x93\xFA\0"s},  // Shift-JIS passes through
  };
  for (const Case& c : cases) {
    Scan s = scan("<form>" + c.inside + "</form>");
    EXPECT_EQ(to_hex(body_of(s)), to_hex(c.body)) << c.inside;
  }
}

// The end of the page in text, in an entity or in a tag name closes the form in order.
TEST(TextRuns, EndOfPageOutsideATag) {
  struct Case {
    std::string inside, body;
  } cases[] = {
      {"x", "x\0"s}, {"x&am", "x\0"s}, {"x<inp", "x\0"s}, {"x</sel", "x\0"s}, {"x<", "x\0"s},
  };
  for (const Case& c : cases) {
    Scan s = scan("<form>" + c.inside);
    EXPECT_EQ(to_hex(body_of(s)), to_hex(c.body)) << c.inside;
  }
}

TEST(TextRuns, BreakRecordsAreIndexed) {
  Scan s = scan("<form>a<br><br>b<p>c</form>", true);
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(s.data[0]), to_hex(bare_form("a" + brk() + "b" + brk() + "c")));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(offsets({5, 19, 31})));
}

// line_state is a signed 8-bit counter: 128 br tags wrap it below 0.
TEST(TextRuns, BrCounterWraps) {
  struct Case {
    int brs;
    bool breaks;
  } cases[] = {{1, false}, {2, true}, {127, true}, {128, false}, {257, false}, {258, true}};
  for (const Case& c : cases) {
    std::string page = "<form>a";
    for (int i = 0; i < c.brs; ++i) page += "<br>";
    Scan s = scan(page + "b</form>");
    EXPECT_EQ(to_hex(body_of(s)), to_hex(c.breaks ? "a" + brk() + "b\0"s : "ab\0"s)) << c.brs;
  }
}

// Comments are passed over whole; an anchor is a tag like any other, its text the page's and
// a field inside it the form's, as in a browser.
TEST(Skips, CommentsAndAnchors) {
  struct Case {
    std::string inside, body;
  } cases[] = {
      {"a<!-- <input name=q> -->b", "ab\0"s},
      {"a<!---->b", "ab\0"s},
      {"a<!-->x-->b", "ax-->b\0"s},  // "<!-->" and "<!--->" are whole comments
      {"a<!--->x-->b", "ax-->b\0"s},
      {"a<!-- - -- ->-->b", "ab\0"s},
      {"a<a href=x><input name=q></a>b", "a"s + input('t', 0, {"nq", "lb"}) + "\0"s},
      {"a<A HREF=x>link</A>b", "alinkb\0"s},
      {"a<a name=x>one</b>two</a\n>b", "aonetwob\0"s},
  };
  for (const Case& c : cases) {
    Scan s = scan("<form>" + c.inside + "</form>");
    EXPECT_EQ(to_hex(body_of(s)), to_hex(c.body)) << c.inside;
  }
}

// The end of the page inside a tag ends the program; what was written before stays.
TEST(TagReaderDeathTest, EndOfPageInsideATag) {
  const char* endings[] = {
      "<input name=",       // an attribute value
      "<input name=\"abc",  // a quoted one
      "<br",                // the skip through a br tag's '>'
      "<!-- x --",          // a comment
      "<a href=\"x",        // an anchor
      "<select><option>x",  // the skip over a select without a name
      "<select id=x></sel",
      "</select",
      "<textarea name=\"m",     // a textarea start tag
      "<textarea>x</textarea",  // the rest of its end tag
  };
  for (const char* ending : endings) {
    TempDir dir;
    std::string page = "<form>a</form><form>b" + std::string(ending);
    // The hook ends the child at once, without the flush that exit() would do for stdio.
    EXPECT_EXIT((set_end_program_hook([](int code) { _exit(code); }),
                 scan_page_into(page.data(), page.size(), dir.path().c_str())),
                testing::ExitedWithCode(255), "^unexpect EOF \n$")
        << ending;
    EXPECT_EQ(read_file(dir.file("tmp_dA.$$$")), bare_form("a")) << ending;
    EXPECT_TRUE(exists(dir.file("tmp_iA.$$$"))) << ending;
    // The second form's files as far as they were written when the program ended.
    const std::string head = kSignature + header('g', {"a"}) + "b";
    EXPECT_EQ(read_file(dir.file("tmp_dB.$$$")).substr(0, head.size()), head) << ending;
    EXPECT_EQ(read_file(dir.file("tmp_iB.$$$")), offsets({5})) << ending;
  }
  TempDir dir;
  std::string meta = "<meta http-equiv=x";  // the charset test before any form
  EXPECT_EXIT(scan_page_into(meta.data(), meta.size(), dir.path().c_str()),
              testing::ExitedWithCode(255), "^unexpect EOF \n$");
  for (std::string textarea : {"<textarea name=x", "<textarea>x</textarea"}) {  // before a form
    EXPECT_EXIT(scan_page_into(textarea.data(), textarea.size(), dir.path().c_str()),
                testing::ExitedWithCode(255), "^unexpect EOF \n$")
        << textarea;
  }
}

}  // namespace

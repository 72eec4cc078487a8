#include "scanner/form_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/charset.h"
#include "common/texts.h"
#include "platform/page_reader.h"
#include "scanner/form_files.h"
#include "scanner/scan_test_util.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"

using namespace scan_test;

namespace {

// Pages, the data files of the forms they give, and the progress marks printed.
TEST(FormScan, ExtractionLoop) {
  const std::string brk = "\0\x06\0\0\0\0"s;
  struct Case {
    std::string page;
    std::vector<std::string> data;
    std::size_t marks;
  } cases[] = {
      {"<html><body>no form</body></html>", {}, 0},
      {"</html><form></form>", {}, 0},  // the page is over at the html end tag
      {"<form><input name=a>x", {"\0\0g\0\0\0\x10t\0na\0x\0"s}, 1},
      {"<form>a</html><form>b</form>", {"\0\0g\0\0a\0"s}, 0},
      // A form start tag inside a form ends it; the second form is written nowhere.
      {"<form action=1><input name=a><form action=2><input name=b></form>"
       "<form action=3>x</form>",
       {"\0\0g\0" "1\0\0\x10t\0na\0\0"s, "\0\0g\0" "3\0x\0"s},
       1},
      {"<form>a<form>b</form>", {"\0\0g\0\0a\0"s}, 0},
      // Comments are not skipped before a form: a form start tag in one opens a form.
      {"<!-- <form action=c> -->x</form>", {"\0\0g\0c\0 -->x\0"s}, 0},
      {"<form>a<br clear=all>b<p align=center>c<br/>d</form>", {"\0\0g\0\0ab"s + brk + "cd\0"s}, 3},
      // Nothing of a meta tag or a stray "</a " inside a form reaches its files.
      {"<form>a<meta http-equiv=x content=\"charset=euc-jp\">b</a href>c</form>",
       {"\0\0g\0\0abc\0"s},
       2},
      // The text-run writer's state does not carry over into the next form.
      {"<form>a<br><br></form><form>b</form>", {"\0\0g\0\0a\0"s, "\0\0g\0\0b\0"s}, 2},
      {"<form>a </form><form> b</form>", {"\0\0g\0\0a \0"s, "\0\0g\0\0 b\0"s}, 0},
      {"<form><input name=a></form>b<form>c</form>",
       {"\0\0g\0\0\0\x10t\0na\0\0"s, "\0\0g\0\0c\0"s},
       1},
      // Every handled tag prints a mark; unrecognised ones and the form's own tags do not.
      {"<form><input name=a><input name=b><input name=c><br></form>",
       {"\0\0g\0\0\0\x10t\0na\0\0\x10t\0nb\0\0\x10t\0nc\0\0"s},
       4},
      {"<form><!-- x --><a href=y>z</a><p><table><tr></select></a ><meta x><b><td></form>",
       {"\0\0g\0\0\0\0"s},
       8},
      {"<form><select><option>a</select><select name=s><option>b</select></form>",
       {"\0\0g\0\0\0\0\x20\0\0s\0\0\x30\0\0b\0\0"s},
       4},
      // Nothing inside a textarea before a form is scanned, through "</textarea" and its '>'.
      {"<textarea><form action=/no><input name=a></textarea x><form action=/yes>x</form>",
       {"\0\0g\0/yes\0x\0"s},
       0},
      {"<TEXTAREA rows=3><meta charset=euc-jp></textAREA><form>x</form>", {"\0\0g\0\0x\0"s}, 0},
      {"<textarea></textarea <form action=/no>><form action=/yes></form>",
       {"\0\0g\0/yes\0\0"s},
       0},
      {"<textarea><form></html></textarea><form>x</form>", {"\0\0g\0\0x\0"s}, 0},
      {"<textarea><form action=/no>", {}, 0},  // the page ends inside it: no form
      {"<textarea>x</textar<form>", {}, 0},
      // Inside a form a textarea is one record and one mark; the end of the page inside its
      // content ends it and the form, with its mark, as the end of the page does.
      {"<form><textarea name=m>\nabc</textarea><input name=a></form>",
       {"\0\0g\0\0\0\x10t\x02nm\0vabc\0\0\x10t\0na\0\0"s},
       2},
      {"<form><input name=a><textarea name=m>\nabc",
       {"\0\0g\0\0\0\x10t\0na\0\0\x10t\x02nm\0vabc\0\0"s},
       2},
      {"<form><textarea name=m>a</texta", {"\0\0g\0\0\0\x10t\x02nm\0va</texta\0\0"s}, 1},
      {"<form><textarea name=m>a&am", {"\0\0g\0\0\0\x10t\x02nm\0va&am\0\0"s}, 1},
      {"<form><textarea name=m>", {"\0\0g\0\0\0\x10t\x02nm\0v\0\0"s}, 1},
      {"<form><textarea name=m></form><form>b</form>",
       {"\0\0g\0\0\0\x10t\x02nm\0v</form><form>b</form>\0\0"s},
       1},
  };
  for (const Case& c : cases) {
    Scan s = scan(c.page);
    ASSERT_EQ(s.forms, static_cast<int>(c.data.size())) << c.page;
    for (std::size_t i = 0; i < c.data.size(); ++i)
      EXPECT_EQ(to_hex(s.data[i]), to_hex(c.data[i])) << c.page << " form " << i + 1;
    EXPECT_EQ(s.names.size(), 2 * c.data.size()) << c.page;  // no other file
    EXPECT_EQ(s.out, std::string(c.marks, kTextProgressMark[0])) << c.page;
  }
}

// What the driver relies on: 0 after each form that the page goes on after, 255 at the end.
TEST(FormScan, ResultsAndFormCount) {
  TempDir dir;
  ASSERT_EQ(set_form_dir(dir.path().c_str()), 0);
  const std::string page = "<form></form><form><input name=x></form><form>end";
  std::vector<int> results;
  capture_stdout([&] {
    page_open_memory(page.data(), page.size());
    reset_scan_state();
    form_count = 0;
    for (int i = 0; i < 3; ++i) results.push_back(static_cast<int>(scan_form()));
    results.push_back(form_count);
    page_open_memory("", 0);
    results.push_back(static_cast<int>(scan_form()));
    results.push_back(form_count);
    page_close();
  });
  set_form_dir("");
  EXPECT_EQ(results, (std::vector<int>{0, 0, 255, 3, 255, 3}));
  EXPECT_EQ(read_file(dir.file("tmp_dC.$$$")), "\0\0g\0\0end\0"s);
}

TEST(FormScan, ResetClearsTheState) {
  form_file.record_offsets[0] = form_file.record_offsets[kMaxRecords - 1] = 7;
  form_file.record_count = 5;
  form_file.data_pos = 9;
  text_run.blank_pending = 1;
  text_run.line_state = 3;
  reset_scan_state();
  EXPECT_TRUE(std::all_of(std::begin(form_file.record_offsets), std::end(form_file.record_offsets),
                          [](std::uint16_t v) { return v == 0; }));
  EXPECT_EQ(form_file.record_count, 0);
  EXPECT_EQ(form_file.data_pos, 0);
  EXPECT_EQ(text_run.blank_pending, 0);
  EXPECT_EQ(text_run.line_state, 0);
}

// A page yields at most 26 forms, 'A' to 'Z'; the page is over at the 27th form start tag.
TEST(FormScanLimits, TwentySixForms) {
  std::string page;
  for (int i = 1; i <= 28; ++i) page += "<form action=" + std::to_string(i) + "><input name=q></form>";
  Scan s = scan(page);
  ASSERT_EQ(s.forms, 26);
  EXPECT_EQ(s.names.size(), 52u);
  std::vector<std::string> names = s.names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.front(), "tmp_dA.$$$");
  EXPECT_EQ(names.back(), "tmp_iZ.$$$");
  EXPECT_EQ(to_hex(s.data[25]), to_hex("\0\0g\0" "26\0\0\x10t\0nq\0\0"s));
  EXPECT_EQ(s.out.size(), 26u);
  // A meta tag after the 26th form is not read any more.
  charset_code = kCharsetUnknown;
  scan(page + "<meta charset=euc-jp>");
  EXPECT_EQ(charset_code, kCharsetUnknown);
}

}  // namespace

#include "scanner/form_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/charset.h"
#include "common/texts.h"
#include "platform/page_reader.h"
#include "scanner/form_files.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

constexpr std::uint32_t kTextarea = 2;  // the flag of an input record from a textarea

// Pages, the data files of the forms they give, and the progress marks printed.
TEST(FormScan, ExtractionLoop) {
  const std::string na = input('t', 0, {"na", "l"});
  struct Case {
    std::string page;
    std::vector<std::string> data;
    std::size_t marks;
  } cases[] = {
      {"<html><body>no form</body></html>", {}, 0},
      {"</html><form></form>", {}, 0},  // the page is over at the html end tag
      {"<form><input name=a>x", {bare_form(input('t', 0, {"na", "lx"}))}, 1},
      {"<form>a</html><form>b</form>", {bare_form("a")}, 0},
      // A form start tag inside a form is dropped, as a browser drops it: what follows belongs
      // to the open form, up to its end tag.
      {"<form action=1><input name=a><form action=2><input name=b></form>"
       "<form action=3>x</form>",
       {data_file(header('g', {"a1"}) + na + input('t', 0, {"nb", "l"})),
        data_file(header('g', {"a3"}) + "x")},
       3},
      {"<form>a<form>b</form>", {bare_form("ab")}, 1},
      // Comments are passed over before a form too: a form quoted in one is no form.
      {"<!-- <form action=c> -->x</form>", {}, 0},
      {"<!-- a --><form action=d>x<!-- <input name=q> --></form>",
       {data_file(header('g', {"ad"}) + "x")},
       1},
      {"<form>a<br clear=all>b<p align=center>c<br/>d</form>", {bare_form("ab" + brk() + "cd")}, 3},
      // Nothing of a meta tag or a stray "</a " inside a form reaches its files.
      {"<form>a<meta http-equiv=x content=\"charset=euc-jp\">b</a href>c</form>",
       {bare_form("abc")},
       2},
      // The text-run writer's state does not carry over into the next form.
      {"<form>a<br><br></form><form>b</form>", {bare_form("a"), bare_form("b")}, 2},
      {"<form>a </form><form> b</form>", {bare_form("a "), bare_form(" b")}, 0},
      {"<form><input name=a></form>b<form>c</form>", {bare_form(na), bare_form("c")}, 1},
      // Every handled tag prints a mark; unrecognised ones and the form's own tags do not.
      {"<form><input name=a><input name=b><input name=c><br></form>",
       {bare_form(na + input('t', 0, {"nb", "l"}) + input('t', 0, {"nc", "l"}))},
       4},
      {"<form><!-- x --><a href=y>z</a><p><table><tr></select></a ><meta x><b><td></form>",
       {bare_form("z\0"s)},
       8},
      {"<form><select><option>a</select><select name=s><option>b</select></form>",
       {bare_form("\0"s + select_record(0, "s") + option(0, {"lb"}) + "\0"s)},
       4},
      // Nothing inside a textarea before a form is scanned, through "</textarea" and its '>'.
      {"<textarea><form action=/no><input name=a></textarea x><form action=/yes>x</form>",
       {data_file(header('g', {"a/yes"}) + "x")},
       0},
      {"<TEXTAREA rows=3><meta charset=euc-jp></textAREA><form>x</form>", {bare_form("x")}, 0},
      {"<textarea></textarea <form action=/no>><form action=/yes></form>",
       {data_file(header('g', {"a/yes"}))},
       0},
      {"<textarea><form></html></textarea><form>x</form>", {bare_form("x")}, 0},
      {"<textarea><form action=/no>", {}, 0},  // the page ends inside it: no form
      {"<textarea>x</textar<form>", {}, 0},
      // Inside a form a textarea is one record and one mark; the end of the page inside its
      // content ends it and the form, with its mark, as the end of the page does.
      {"<form><textarea name=m>\nabc</textarea><input name=a></form>",
       {bare_form(input('t', kTextarea, {"nm", "vabc", "l"}) + na)},
       2},
      {"<form><input name=a><textarea name=m>\nabc",
       {bare_form(na + input('t', kTextarea, {"nm", "vabc", "l"}))},
       2},
      {"<form><textarea name=m>a</texta",
       {bare_form(input('t', kTextarea, {"nm", "va</texta", "l"}))},
       1},
      {"<form><textarea name=m>a&am", {bare_form(input('t', kTextarea, {"nm", "va&am", "l"}))}, 1},
      {"<form><textarea name=m>", {bare_form(input('t', kTextarea, {"nm", "v", "l"}))}, 1},
      {"<form><textarea name=m></form><form>b</form>",
       {bare_form(input('t', kTextarea, {"nm", "v</form><form>b</form>", "l"}))},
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
  set_form_dir(dir.path().c_str());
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
  EXPECT_EQ(read_file(dir.file("tmp_dC.$$$")), bare_form("end"));
}

TEST(FormScan, ResetClearsTheState) {
  form_file.record_count = 5;
  form_file.data_pos = 9;
  form_file.record.assign(40, 'x');
  form_file.record_open = true;
  text_run.blank_pending = 1;
  text_run.line_state = 3;
  text_run.label_pending = kLabelRun;
  reset_scan_state();
  EXPECT_EQ(form_file.record_count, 0u);
  EXPECT_EQ(form_file.data_pos, 0u);
  EXPECT_TRUE(form_file.record.empty());
  EXPECT_FALSE(form_file.record_open);
  EXPECT_EQ(text_run.blank_pending, 0);
  EXPECT_EQ(text_run.line_state, 0);
  EXPECT_EQ(text_run.label_pending, kLabelNone);
}

// Every form of a page is written, however many there are; the meta tags between them are
// still read.
TEST(FormScan, EveryFormOfAPage) {
  std::string page;
  for (int i = 1; i <= 40; ++i)
    page += "<form action=" + std::to_string(i) + "><input name=q></form>";
  charset_code = kCharsetUnknown;
  Scan s = scan(page + "<meta charset=euc-jp>");
  EXPECT_EQ(charset_code, kCharsetEuc);
  charset_code = kCharsetUnknown;
  ASSERT_EQ(s.forms, 40);
  EXPECT_EQ(s.names.size(), 80u);
  EXPECT_EQ(to_hex(s.data[25]),
            to_hex(data_file(header('g', {"a26"}) + input('t', 0, {"nq", "l"}))));
  EXPECT_EQ(to_hex(s.data[39]),
            to_hex(data_file(header('g', {"a40"}) + input('t', 0, {"nq", "l"}))));
  EXPECT_EQ(s.out.size(), 40u);
}

}  // namespace

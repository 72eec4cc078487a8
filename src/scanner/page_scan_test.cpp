#include "scanner/page_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>

#include "platform/exit.h"
#include "platform/process.h"
#include "scanner/form_files.h"
#include "scanner/form_pair_check.h"
#include "testing/scan_support.h"

using namespace scan_test;

namespace {

// Checks what every reader of a form file pair (or of the pair of foreign controls) may rely
// on; `where` names the pair. Returns whether the form has an input record of subtype 't'.
bool check_form_pair(const std::string& data, const std::string& index, const std::string& where,
                     bool foreign = false) {
  bool text_field = false;
  EXPECT_EQ(form_pair_check::check_pair(data, index, &text_field, foreign), "") << where;
  return text_field;
}

// Checks every form of a page scanned with every_form set, and that the same scan without it
// writes the same data files and leaves exactly the forms without a text field unindexed.
void check_page(const std::string& page, const std::string& where) {
  Scan every = scan(page, true);
  Scan plain = scan(page, false);
  ASSERT_EQ(every.forms, plain.forms) << where;
  for (int f = 0; f < every.forms; ++f) {
    std::string name = where + " form " + std::to_string(f + 1);
    EXPECT_FALSE(every.index[f].empty()) << name;
    bool text_field = check_form_pair(every.data[f], every.index[f], name);
    EXPECT_EQ(plain.data[f], every.data[f]) << name;
    EXPECT_EQ(plain.index[f], text_field ? every.index[f] : "") << name;
  }
  if (!every.foreign.empty()) check_form_pair(every.foreign, every.foreign_index, where, true);
}

// Every page of the corpus of real pages, converted to Shift-JIS as the driver does.
TEST(PageScan, CorpusInvariants) {
  const std::string dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << no_corpus();
  TempDir work;
  std::vector<std::string> pages = list_dir(dir);
  ASSERT_FALSE(pages.empty());
  int forms = 0;
  for (const std::string& name : pages) {
    const std::string source = dir + "/" + name, converted = work.file("page.txt");
    const char* argv[] = {"nkf.exe", "-sO", source.c_str(), converted.c_str(), nullptr};
    ASSERT_EQ(run_program("nkf", argv), 0) << name;
    const std::string page = read_file(converted);
    check_page(page, name);
    forms += scan(page).forms;
    std::remove(converted.c_str());
  }
  EXPECT_GT(forms, static_cast<int>(pages.size()));  // most pages have a form, many several
}

// Tag soup from a fixed seed: whatever the page holds, the pair stays sound. A page that ends
// inside a tag ends the scan through the end hook.
TEST(PageScan, GeneratedPagesKeepTheInvariants) {
  static const std::string long_text(200, 'y');
  const char* pieces[] = {
      "<form action=/a method=post>",
      "<form>",
      "</form>",
      "<input name=n>",
      "<input type=radio",
      " name=r",
      " value=\"v w\"",
      " checked",
      ">",
      "<select name=s>",
      "<select>",
      "<option",
      "<option value=1 selected>",
      "</select>",
      "<br>",
      "<p>",
      "<table>",
      "<tr>",
      "<a href=x>",
      "</a>",
      "</a ",
      "<!--",
      "-->",
      "&amp;",
      "&",
      "\"",
      "=",
      " ",
      "\n",
      "\t",
      "text",
      "x",
      "\x82\xA0",
      long_text.c_str(),
      "<meta charset=euc-jp>",
      "<",
      "</",
      "/",
      "<form id=f>",
      " form=f",
      " form=g",
      "<input name=o form=f>",
  };
  std::mt19937 random(20240501);
  set_end_program_hook([](int) { throw std::runtime_error("end of page in a tag"); });
  Redirect quiet(2, "/dev/null");  // the scanner's own message for each of those
  int forms_checked = 0, foreign_checked = 0;
  for (int n = 0; n < 400; ++n) {
    std::string page;
    for (int i = random() % 60; i >= 0; --i) page += pieces[random() % std::size(pieces)];
    for (bool every : {true, false}) {
      try {
        Scan s = scan(page, every);
        const std::string where = "generated page " + std::to_string(n);
        for (int f = 0; f < s.forms; ++f, ++forms_checked)
          check_form_pair(s.data[f], s.index[f], where);
        if (!s.foreign.empty()) {
          check_form_pair(s.foreign, s.foreign_index, where + " foreign controls", true);
          ++foreign_checked;
        }
      } catch (const std::runtime_error&) {
        // What the real end would have closed.
        if (form_file.data_file) std::fclose(form_file.data_file);
        if (form_file.index_file) std::fclose(form_file.index_file);
        form_file.data_file = form_file.index_file = nullptr;
        set_form_dir("");
      }
    }
  }
  set_end_program_hook(nullptr);
  EXPECT_GT(forms_checked, 200);
  EXPECT_GT(foreign_checked, 20);
}

}  // namespace

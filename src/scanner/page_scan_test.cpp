#include "scanner/page_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>

#include "platform/exit.h"
#include "platform/process.h"
#include "scanner/form_files.h"
#include "scanner/scan_test_util.h"

using namespace scan_test;

namespace {

// Checks what every reader of a form file pair may rely on; `where` names the pair. Returns
// whether the form has an input record of subtype 't'.
bool check_form_pair(const std::string& data, const std::string& index, const std::string& where) {
  SCOPED_TRACE(where);
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  // The string starting at `from` ends at a 0 before `limit`; returns the offset after it.
  auto string_end = [&](std::size_t from, std::size_t limit) {
    while (from < limit && at(from) != 0) ++from;
    EXPECT_LT(from, limit) << "a string runs into the next record";
    return from + 1;
  };
  EXPECT_FALSE(data.empty());
  if (data.empty()) return false;
  EXPECT_LE(data.size(), kMaxDataBytes);
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(at(data.size() - 1), 0) << "the data file ends in 0";
  EXPECT_EQ(index.size() % 2, 0u);
  EXPECT_LE(index.size(), 2 * kMaxRecords);

  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i + 1 < index.size(); i += 2)
    offsets.push_back(static_cast<unsigned char>(index[i]) |
                      static_cast<unsigned char>(index[i + 1]) << 8);
  bool text_field = false;
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const std::size_t off = offsets[k];
    // The record ends, at the latest, at the 0 before the next record or at the final 0.
    const std::size_t limit = k + 1 < offsets.size() ? offsets[k + 1] : data.size();
    EXPECT_TRUE(k == 0 ? off == 1 : off > offsets[k - 1]) << "offset " << k << ": " << off;
    if (off + 3 > limit || off + 3 > data.size()) {
      ADD_FAILURE() << "record " << k << " at " << off << " has no room for its header";
      return text_field;
    }
    EXPECT_EQ(at(off - 1), 0) << "before record " << k;
    const unsigned char kind = at(off), subtype = at(off + 1), flag = at(off + 2);
    EXPECT_EQ(kind == kKindFormHeader, k == 0) << "record " << k << " kind " << int(kind);
    std::size_t end = off + 3;
    switch (kind) {
      case kKindFormHeader:
        end = string_end(end, limit);
        EXPECT_LE(end - off, kRecordSize);
        break;
      case kKindBreak:
        EXPECT_EQ(subtype, 0);
        EXPECT_EQ(flag, 0);
        if (off + kBreakRecordSize > limit) {
          ADD_FAILURE() << "break record " << k << " is cut";
          break;
        }
        EXPECT_EQ(at(off + 3), 0);
        EXPECT_EQ(at(off + 4), 0);
        break;
      case kKindInput: {
        EXPECT_TRUE(flag <= 1 || (flag == kFlagTextarea && subtype == 't')) << int(flag);
        if (subtype == 't') text_field = true;
        bool has_value = false;
        while (end < limit && (at(end) == 'n' || at(end) == 'v') && end - off < kRecordSize) {
          has_value = has_value || at(end) == 'v';
          end = string_end(end, limit);
        }
        if (subtype == 'c' || subtype == 'a') {
          EXPECT_TRUE(has_value) << "record " << k;
        }
        break;
      }
      case kKindSelect:
        EXPECT_EQ(subtype, 0);
        EXPECT_LE(flag, 1);
        EXPECT_NE(at(end), 0) << "a select's name is never empty";
        end = string_end(end, limit);
        EXPECT_LE(end - off, kRecordSize);
        break;
      case kKindOption:
        EXPECT_EQ(subtype, 0);
        EXPECT_LE(flag, 1);
        break;
      default:
        ADD_FAILURE() << "record " << k << " of kind " << int(kind);
    }
  }
  return text_field;
}

// Checks every form of a page scanned with every_form set, and that the same scan without it
// writes the same data files and leaves exactly the forms without a text field unindexed.
void check_page(const std::string& page, const std::string& where) {
  Scan every = scan(page, true);
  Scan plain = scan(page, false);
  ASSERT_EQ(every.forms, plain.forms) << where;
  ASSERT_LE(every.forms, kMaxForms);
  for (int f = 0; f < every.forms; ++f) {
    std::string name = where + " form " + std::to_string(f + 1);
    EXPECT_FALSE(every.index[f].empty()) << name;
    bool text_field = check_form_pair(every.data[f], every.index[f], name);
    EXPECT_EQ(plain.data[f], every.data[f]) << name;
    EXPECT_EQ(plain.index[f], text_field ? every.index[f] : "") << name;
  }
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
      "<form action=/a method=post>", "<form>", "</form>", "<input name=n>", "<input type=radio",
      " name=r", " value=\"v w\"", " checked", ">", "<select name=s>", "<select>", "<option",
      "<option value=1 selected>", "</select>", "<br>", "<p>", "<table>", "<tr>", "<a href=x>",
      "</a>", "</a ", "<!--", "-->", "&amp;", "&", "\"", "=", " ", "\n", "\t", "text", "x",
      "\x82\xA0", long_text.c_str(), "<meta charset=euc-jp>", "<", "</", "/",
  };
  std::mt19937 random(20240501);
  set_end_program_hook([](int) { throw std::runtime_error("end of page in a tag"); });
  Redirect quiet(2, "/dev/null");  // the scanner's own message for each of those
  int forms_checked = 0;
  for (int n = 0; n < 400; ++n) {
    std::string page;
    for (int i = random() % 60; i >= 0; --i) page += pieces[random() % std::size(pieces)];
    for (bool every : {true, false}) {
      try {
        Scan s = scan(page, every);
        for (int f = 0; f < s.forms; ++f, ++forms_checked)
          check_form_pair(s.data[f], s.index[f], "generated page " + std::to_string(n));
      } catch (const std::runtime_error&) {
        if (form_file.data_file) std::fclose(form_file.data_file);  // what the real end would have left open
        form_file.data_file = nullptr;
        set_form_dir("");
      }
    }
  }
  set_end_program_hook(nullptr);
  EXPECT_GT(forms_checked, 200);
}

}  // namespace

#include "scanner/form_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "common/limits.h"
#include "common/texts.h"

#include "testing/scan_support.h"

using namespace scan_test;

namespace {

const std::string kExampleForm =
    "<form action=\"/cgi/q\" method=post>\n"
    "Name: <input name=nm><br><br>\n"
    "Sex: <input type=radio name=sx value=m checked> M\n"
    "<input type=checkbox name=ok>OK\n"
    "<select name=p><option value=1>Tokyo<option selected>Osaka</select>\n"
    "</form>\n";

const std::string kExampleData =
    hex("56 46 02 53"                             // signature: "VF", version 2, Shift-JIS
        "00"                                      // the empty text run before the header
        "00 70 00000000 08000000"                 // 5: form header, post; 8 bytes of strings
        "61 2F 63 67 69 2F 71 00"                 //    'a' /cgi/q
        "0A 4E 61 6D 65 3A 20 00"                 // 23: "\nName: "
        "10 74 00000000 07000000"                 // 31: input, a text field
        "6E 6E 6D 00 6C 0A 00"                    //    'n' nm, 'l' its label: the newline
        "00"                                      //    the empty text run before the break
        "06 00 00000000 00000000"                 // 49: break record
        "53 65 78 3A 20 00"                       // 59: "Sex: "
        "10 61 01000000 0A000000"                 // 65: radio, checked
        "6E 73 78 00 76 6D 00 6C 20 00"           //    'n' sx, 'v' m, 'l' the blank
        "4D 0A 00"                                // 85: "M\n"
        "10 63 00000000 0D000000"                 // 88: checkbox
        "6E 6F 6B 00 76 6F 6E 00 6C 4F 4B 0A 00"  // 'n' ok, 'v' on (the default), 'l' "OK\n"
        "00"                                      //    the empty text run before the select
        "20 00 00000000 03000000 6E 70 00"        // 112: select, 'n' p
        "00"
        "30 00 00000000 0A000000"        // 126: option
        "76 31 00 6C 54 6F 6B 79 6F 00"  //    'v' 1, 'l' Tokyo
        "00"
        "30 00 01000000 07000000"  // 147: option, selected
        "6C 4F 73 61 6B 61 00"     //    'l' Osaka
        "00"                       // 164: written for the end-of-select tag
        "0A 00");                  // "\n" and the final 0

TEST(FormFiles, WorkedExampleByteForByte) {
  ASSERT_EQ(kExampleData.size(), 167u);
  Scan s = scan(kExampleForm);
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(s.data[0]), to_hex(kExampleData));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(offsets({5, 31, 49, 65, 88, 112, 126, 147})));
}

// doc/ARCHITECTURE.md shows the layout with an example in hex: it is what the scanner writes.
TEST(FormFiles, TheArchitectureExampleIsWhatTheScannerWrites) {
  const std::string doc = read_file(VORNA_SOURCE_DIR "/doc/ARCHITECTURE.md");
  const std::string page =
      "<form action=\"/cgi/q\" method=post>\nName: <input name=nm> kg\n"
      "<select name=p><option value=1>Tokyo<option selected>Osaka</select>\n</form>\n";
  ASSERT_NE(doc.find(page.substr(0, page.find('\n'))), std::string::npos);
  // The bytes of the lines "    offset N   XX XX ...", up to the words after them.
  std::string shown;
  std::istringstream lines(doc);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    offset ", 0) != 0) continue;
    std::istringstream words(line.substr(11));
    std::string word;
    words >> word;  // the offset
    while (words >> word && (word.size() == 2 || word.size() == 8) &&
           word.find_first_not_of("0123456789ABCDEF") == std::string::npos)
      shown += hex(word.c_str());
  }
  Scan s = scan(page, true);
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(shown), to_hex(s.data[0]));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(offsets({5, 31, 52, 66, 87})));
}

TEST(FormFiles, IndexFileRule) {
  // Without its text field the form's index file is empty unless every form is wanted.
  std::string no_text = kExampleForm;
  no_text.replace(no_text.find("<input name=nm>"), 15, "");
  std::string expect_data = kExampleData;
  expect_data.erase(30, 18);  // the input record with the 0 before it (its label was inside)
  const std::string expect_index = offsets({5, 31, 47, 70, 94, 108, 129});

  Scan plain = scan(no_text);
  ASSERT_EQ(plain.forms, 1);
  EXPECT_EQ(to_hex(plain.data[0]), to_hex(expect_data));
  EXPECT_EQ(plain.index[0], "");
  EXPECT_EQ(plain.names.size(), 2u);  // the index file exists, empty

  Scan every = scan(no_text, true);
  EXPECT_EQ(to_hex(every.data[0]), to_hex(expect_data));
  EXPECT_EQ(to_hex(every.index[0]), to_hex(expect_index));

  // A form whose only element is a submit button: two entries with every_form.
  Scan submit = scan("<form><input type=submit></form>", true);
  EXPECT_EQ(to_hex(submit.data[0]), to_hex(bare_form(input('s', 0, {"l"}))));
  EXPECT_EQ(to_hex(submit.index[0]), to_hex(offsets({5, 18})));
  EXPECT_EQ(scan("<form><input type=submit></form>").index[0], "");
}

TEST(FormFiles, FormsWithoutEndTagAreClosedTheSameWay) {
  Scan s = scan("<form>\n<input name=a>x");
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(s.data[0]), to_hex(bare_form("\n" + input('t', 0, {"na", "lx"}))));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(offsets({5, 19})));
}

// The first 26 forms have letters, the ones after them numbers: every form gets its pair.
TEST(FormFiles, FormsPastTheTwentySixthAreNumbered) {
  std::string page;
  for (int i = 1; i <= 30; ++i)
    page += "<form action=/f" + std::to_string(i) + "><input name=q></form>";
  Scan s = scan(page);
  ASSERT_EQ(s.forms, 30);
  for (const char* name : {"tmp_dA.$$$", "tmp_iZ.$$$", "tmp_d27.$$$", "tmp_i30.$$$"})
    EXPECT_NE(std::find(s.names.begin(), s.names.end(), name), s.names.end()) << name;
  EXPECT_EQ(s.names.size(), 60u);
  EXPECT_EQ(s.data[29], data_file(header('g', {"a/f30"}) + input('t', 0, {"nq", "l"})));
  EXPECT_EQ(data_name(27), "tmp_d27.$$$");
  EXPECT_EQ(index_name(26), "tmp_iZ.$$$");
}

// Every name a form's pair (or the page's pair of foreign controls) can have is known as one,
// and nothing else: a name that no form gets (a number that has a letter, another spelling of
// a number) is a file like any other.
TEST(FormFiles, FormFileNamesAreKnownWhateverTheirNumber) {
  for (int form = 1; form <= 30; ++form) {
    EXPECT_TRUE(is_form_file_name(data_name(form))) << form;
    EXPECT_TRUE(is_form_file_name(index_name(form))) << form;
  }
  for (const char* name : {"tmp_d10000.$$$", "tmp_i2147483647.$$$", "tmp_d0.$$$", "tmp_i0.$$$"})
    EXPECT_TRUE(is_form_file_name(name)) << name;
  for (const char* name :
       {"tmp_d5.$$$", "tmp_d26.$$$", "tmp_d027.$$$", "tmp_d+27.$$$", "tmp_d-27.$$$", "tmp_d00.$$$",
        "tmp_d-0.$$$", "tmp_da.$$$", "tmp_dAB.$$$", "tmp_x27.$$$", "tmp_d27.$$", "tmp_d27.$$$x",
        "tmp_d.$$$", "tmp_d", "xmp_d27.$$$", "tmp_d2147483648.$$$", "", "tmp_d27", "tmp_txt.$$$"})
    EXPECT_FALSE(is_form_file_name(name)) << name;
}

// The form files of an earlier run are replaced whole, also where they were longer, and a
// link of that name is replaced too: what it points to is never written.
TEST(FormFiles, FilesOfAnEarlierRunAreReplaced) {
  TempDir dir;
  const std::string old_bytes(5000, 'o');
  for (const char* name : {"tmp_dA.$$$", "tmp_iA.$$$"}) write_file(dir.file(name), old_bytes);
  TempDir other;
  const std::string target = other.file("target");
  write_file(target, "");
  ASSERT_EQ(symlink(target.c_str(), dir.file("tmp_dB.$$$").c_str()), 0);

  const std::string page = "<form><input name=a></form><form>b</form>";
  ASSERT_EQ(scan_page_into(page.data(), page.size(), dir.path().c_str()), 2);
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_dA.$$$"))),
            to_hex(bare_form(input('t', 0, {"na", "l"}))));
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_iA.$$$"))), to_hex(offsets({5, 18})));
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_dB.$$$"))), to_hex(bare_form("b")));
  EXPECT_EQ(read_file(target), "");
}

// In a directory that cannot be written, a planted link of a form file's name cannot be
// removed: the program ends with the file's message, and the link's target gets nothing.
TEST(FormFilesDeathTest, ALinkThatCannotBeRemovedIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser, to run the scan as another user";
  TempDir dir, other;
  ASSERT_EQ(chmod(other.path().c_str(), 0755), 0);
  const std::string target = other.file("target");
  write_file(target, "");
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(symlink(target.c_str(), dir.file("tmp_dA.$$$").c_str()), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const std::string page = "<form><input name=secret></form>";
  EXPECT_EXIT(
      {
        if (setgid(65534) != 0 || setuid(65534) != 0) std::exit(2);
        scan_page_into(page.data(), page.size(), dir.path().c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(255), "can't open\\.tmp file");
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(read_file(target), "");
}

TEST(FormFilesDeathTest, UncreatableFileEndsTheProgram) {
  TempDir dir;
  std::string missing = dir.path() + "/no/such/dir";
  std::string page = "<form></form>";
  EXPECT_EXIT(scan_page_into(page.data(), page.size(), missing.c_str()),
              testing::ExitedWithCode(255),
              "^\nfile \\[" + missing + "/tmp_dA\\.\\$\\$\\$\\] can't open\\.tmp file\n\n$");
}

// Any number of records, a data file of any size: nothing of a form is dropped.
TEST(FormFiles, ManyRecordsAndLargeDataFiles) {
  const int inputs = 1030;
  std::string page = "<form>";
  for (int i = 0; i < inputs; ++i) page += "<input name=a>";
  page += "<br><br>x" + std::string(70000, 'y') + "<select name=s><option>z</select></form>";
  Scan s = scan(page);
  ASSERT_EQ(s.forms, 1);
  std::string inside;
  for (int i = 0; i < inputs; ++i) inside += input('t', 0, {"na", "l"});
  inside +=
      brk() + "x" + std::string(70000, 'y') + select_record(0, "s") + option(0, {"lz"}) + "\0"s;
  EXPECT_EQ(s.data[0], bare_form(inside));
  ASSERT_EQ(s.index[0].size(), (1 + inputs + 3) * kIndexEntrySize);
  // The last entry: the option, its 13 bytes before the end-of-select 0 and the final 0.
  EXPECT_EQ(s.index[0].substr(s.index[0].size() - 8), offsets({s.data[0].size() - 2 - 13}));
}

// A select of 100,000 options: one record each, in page order.
TEST(FormFiles, ASelectOfAHundredThousandOptions) {
  std::string page = "<form><select name=s>";
  for (int i = 0; i < 100000; ++i)
    page += "<option value=" + std::to_string(i) + (i == 77777 ? " selected>" : ">");
  page += "</select><input name=t></form>";
  Scan s = scan(page);
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(s.index[0].size(), (3 + 100000) * kIndexEntrySize);
  const std::string selected = option(1, {"v77777", "l"});
  EXPECT_NE(s.data[0].find(selected), std::string::npos);
}

// A record that passes kMaxRecord ends the program with the limit's message; nothing is cut.
// (A page cannot give one any more, since only the first attribute of a name is kept: the
// record is assembled here string by string.)
TEST(FormFilesLimits, ARecordPastItsLimitEndsTheRun) {
  const std::string value(kMaxString, 'v');
  char message[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the system's own text
  std::snprintf(message, sizeof message, kTextRecordTooLong, kMaxRecord);
#pragma GCC diagnostic pop
  TempDir dir;
  test_support::ChildResult child = test_support::run_child(
      "",
      [&] {
        set_form_dir(dir.path().c_str());
        open_form_files(1);
        begin_record(kKindInput, kTypeText);
        for (std::size_t i = 0; i <= kMaxRecord / kMaxString; ++i) {
          open_string(kStringValue);
          put_string_bytes(reinterpret_cast<const unsigned char*>(value.data()), value.size());
          close_string();
        }
      },
      0);
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, "[" + std::string(message) + "]\a\n");
}

}  // namespace

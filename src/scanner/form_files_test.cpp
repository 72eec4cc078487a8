#include "scanner/form_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "scanner/scan_test_util.h"

using namespace scan_test;

namespace {

const std::string kExampleForm =
    "<form action=\"/cgi/q\" method=post>\n"
    "Name: <input name=nm><br><br>\n"
    "Sex: <input type=radio name=sx value=m checked> M\n"
    "<input type=checkbox name=ok>OK\n"
    "<select name=p><option value=1>Tokyo<option selected>Osaka</select>\n"
    "</form>\n";

const std::string kExampleData = hex(
    "00"                              // the empty text run before the header
    "00 70 00 2F 63 67 69 2F 71 00"   // form header: post, action /cgi/q
    "0A 4E 61 6D 65 3A 20 00"         // "\nName: "
    "10 74 00 6E 6E 6D 00"            // input nm, a text field
    "0A 00"                           // its label string: the newline
    "00 06 00 00 00 00"               // break record
    "53 65 78 3A 20 00"               // "Sex: "
    "10 61 01 6E 73 78 00 76 6D 00"   // radio sx=m, checked
    "20 00"                           // its label: the blank
    "4D 0A 00"                        // "M\n"
    "10 63 00 6E 6F 6B 00 76 6F 6E 00"  // checkbox ok with the default value on
    "4F 4B 0A 00"                     // its label "OK\n"
    "00 20 00 00 70 00"               // select p
    "00 30 00 00 76 31 00"            // option 1
    "54 6F 6B 79 6F 00"               // Tokyo
    "30 00 01"                        // option, selected, no value
    "4F 73 61 6B 61 00"               // Osaka and the end-of-select 0
    "0A 00");                         // "\n" and the final 0

TEST(FormFiles, WorkedExampleByteForByte) {
  ASSERT_EQ(kExampleData.size(), 100u);
  Scan s = scan(kExampleForm);
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(s.data[0]), to_hex(kExampleData));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(words({1, 19, 29, 40, 55, 71, 77, 89})));
}

TEST(FormFiles, IndexFileRule) {
  // Without its text field the form's index file is empty unless every form is wanted.
  std::string no_text = kExampleForm;
  no_text.replace(no_text.find("<input name=nm>"), 15, "");
  std::string expect_data = kExampleData;
  expect_data.erase(18, 10);  // the input record with the 0 before it and its label string
  const std::string offsets = words({1, 19, 30, 45, 61, 67, 79});

  Scan plain = scan(no_text);
  ASSERT_EQ(plain.forms, 1);
  EXPECT_EQ(to_hex(plain.data[0]), to_hex(expect_data));
  EXPECT_EQ(plain.index[0], "");
  EXPECT_EQ(plain.names.size(), 2u);  // the index file exists, empty

  Scan every = scan(no_text, true);
  EXPECT_EQ(to_hex(every.data[0]), to_hex(expect_data));
  EXPECT_EQ(to_hex(every.index[0]), to_hex(offsets));

  // A form whose only element is a submit button: two entries with every_form.
  Scan submit = scan("<form><input type=submit></form>", true);
  EXPECT_EQ(to_hex(submit.data[0]), to_hex(hex("00 00 67 00 00 00 10 73 00 00")));
  EXPECT_EQ(to_hex(submit.index[0]), to_hex(words({1, 6})));
  EXPECT_EQ(scan("<form><input type=submit></form>").index[0], "");
}

TEST(FormFiles, FormsWithoutEndTagAreClosedTheSameWay) {
  Scan s = scan("<form>\n<input name=a>x");
  ASSERT_EQ(s.forms, 1);
  EXPECT_EQ(to_hex(s.data[0]), to_hex("\0\0g\0\0\n\0\x10t\0na\0x\0"s));
  EXPECT_EQ(to_hex(s.index[0]), to_hex(words({1, 7})));
}

TEST(FormFiles, FormDirectory) {
  EXPECT_EQ(set_form_dir(std::string(kFormDirSize, 'd').c_str()), -1);
  EXPECT_EQ(set_form_dir(std::string(kFormDirSize - 2, 'd').c_str()), 0);  // and its '/'
  EXPECT_EQ(set_form_dir(""), 0);
  std::string page = "<form></form>";
  EXPECT_EQ(scan_page_into(page.data(), page.size(), std::string(kFormDirSize, 'd').c_str()), -1);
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
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_dA.$$$"))), to_hex("\0\0g\0\0\0\x10t\0na\0\0"s));
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_iA.$$$"))), to_hex(words({1, 6})));
  EXPECT_EQ(to_hex(read_file(dir.file("tmp_dB.$$$"))), to_hex("\0\0g\0\0b\0"s));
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

// A form of more than 1024 records keeps the first 1024; the tags after them give no record
// and no index entry, only the 0 that ends the text run before each.
TEST(FormFilesLimits, RecordOffsetTable) {
  const int inputs = 1030;
  std::string page = "<form>";
  for (int i = 0; i < inputs; ++i) page += "<input name=a>";
  page += "<br><br>x<select name=s><option>y</select>z</form>";
  Scan s = scan(page);
  ASSERT_EQ(s.forms, 1);

  std::string expect = "\0\0g\0\0"s;
  std::string offsets = words({1});
  for (int i = 0; i < inputs; ++i) {
    expect += '\0';
    if (i < 1023) {
      offsets += words({static_cast<unsigned>(expect.size())});
      expect += "\x10t\0na\0"s;
    }
  }
  expect += "\0x\0z\0"s;  // no break record; the select without a record goes whole, the
                          // 0 that ended the text run before it stays
  EXPECT_EQ(to_hex(s.data[0]), to_hex(expect));
  EXPECT_EQ(s.index[0].size(), 2 * kMaxRecords);
  EXPECT_EQ(to_hex(s.index[0]), to_hex(offsets));
}

// A form data file stays below 65536 bytes: at the first byte that does not fit the form is
// cut, and the rest of it (text and records) is dropped; the final 0 still ends the file.
TEST(FormFilesLimits, DataFileSize) {
  const std::string head = "\0\0g\0\0"s;
  {  // text reaching the limit, written byte by byte and in runs
    std::string page = "<form>" + std::string(70000, 'x') + "<input name=a>y</form>";
    Scan s = scan(page, true);
    ASSERT_EQ(s.forms, 1);
    ASSERT_EQ(s.data[0].size(), kMaxDataBytes);
    EXPECT_EQ(s.data[0], head + std::string(kMaxDataBytes - head.size() - 1, 'x') + '\0');
    EXPECT_EQ(to_hex(s.index[0]), to_hex(words({1})));
  }
  {  // a record that does not fit is not written; neither is anything after it
    const std::size_t text = kMaxDataBytes - head.size() - 1 - 4;
    std::string page = "<form>" + std::string(text, 'x') + "<input name=a>y b<input name=c>";
    Scan s = scan(page);
    ASSERT_EQ(s.data[0].size(), kMaxDataBytes - 3);
    EXPECT_EQ(s.data[0], head + std::string(text, 'x') + "\0\0"s);
    EXPECT_EQ(s.index[0], "");  // the text field was never written
  }
  {  // a record that ends exactly at the limit is kept, with the final 0 after it
    const std::size_t text = kMaxDataBytes - head.size() - 1 - 7;
    std::string page = "<form>" + std::string(text, 'x') + "<input name=a>yz</form>";
    Scan s = scan(page);
    ASSERT_EQ(s.data[0].size(), kMaxDataBytes);
    EXPECT_EQ(s.data[0], head + std::string(text, 'x') + "\0\x10t\0na\0\0"s);
    EXPECT_EQ(to_hex(s.index[0]), to_hex(words({1, static_cast<unsigned>(head.size() + text + 1)})));
  }
  {  // a break record is written whole or not at all; the next form starts afresh
    const std::size_t text = kMaxDataBytes - head.size() - 1 - 5;
    std::string page = "<form>" + std::string(text, 'x') + "<p>y</form><form>a<p>b</form>";
    Scan s = scan(page, true);
    ASSERT_EQ(s.forms, 2);
    EXPECT_EQ(s.data[0], head + std::string(text, 'x') + '\0');
    EXPECT_EQ(to_hex(s.data[1]), to_hex(head + "a\0\x06\0\0\0\0b\0"s));
  }
}

}  // namespace

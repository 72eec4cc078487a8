#include "request/convert_value.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/limits.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "testing/memory_limits.h"
#include "testing/request_support.h"

namespace request_test {
namespace {

using Argv = std::vector<std::string>;

// A fake nkf that keeps a copy of what it was given (nkf_input: its next to last argument),
// the modes of the two files while it runs (modes), and writes the prepared bytes of
// $VORNA_FAKE_BIN/output to its output (its last argument).
constexpr char kRecordingNkf[] =
    "for a; do in=$out; out=$a; done\n"
    "cp \"$in\" \"$VORNA_FAKE_BIN/nkf_input\"\n"
    "stat -c '%a %n' __TMP___ __TMP2__ >> \"$VORNA_FAKE_BIN/modes\"\n"
    "cp \"$VORNA_FAKE_BIN/output\" \"$out\"";

class ConvertValueTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    saved_code_ = charset_code;
  }
  void TearDown() override {
    charset_code = saved_code_;
    ScratchTest::TearDown();
  }

  // The converted text, taken in a child so that a failure cannot end the test binary; the
  // child writes the result to io/result.
  ChildResult convert_in_child(std::int16_t code, const std::string& text, bool page_value,
                               std::string* converted) {
    std::string result_path = io_ + "/result";
    ::unlink(result_path.c_str());
    ChildResult child = run_child([&] {
      charset_code = code;
      std::string out = page_value ? convert_page_value(text) : convert_value(text);
      std::FILE* f = std::fopen(result_path.c_str(), "wb");
      std::fwrite(out.data(), 1, out.size(), f);
      std::fclose(f);
    });
    *converted = exists(result_path) ? read_file(result_path) : "<none>";
    return child;
  }

  std::int16_t saved_code_ = kCharsetUnknown;
};

// Code 0 is a plain copy: no file is created and nkf never runs.
TEST_F(ConvertValueTest, ShiftJisIsACopyWithoutNkf) {
  fake_program("nkf", kRecordingNkf);
  charset_code = kCharsetSjis;
  const std::string text = "\x82\xA0 abc";
  EXPECT_EQ(convert_value(text), text);
  EXPECT_TRUE(listing().empty());
  EXPECT_TRUE(calls("nkf").empty());
}

// Every code but 0 goes through nkf: 2 is EUC ("-e"), 1 and 3 are JIS ("-j"), 4 is UTF-8 from
// input declared Shift-JIS ("-S", "-w"). The temporary files are the owner's only while nkf
// runs and are gone afterwards.
TEST_F(ConvertValueTest, RunsNkfWithTheCodesOption) {
  fake_program("nkf", kRecordingNkf);
  write_file(bin_ + "/output", "converted\x82\xA0");
  struct Case {
    std::int16_t code;
    Argv argv;
  } cases[] = {{kCharsetJis, {"nkf.exe", "-j", "-O", "__TMP___", "__TMP2__"}},
               {kCharsetEuc, {"nkf.exe", "-e", "-O", "__TMP___", "__TMP2__"}},
               {kCharsetUnknown, {"nkf.exe", "-j", "-O", "__TMP___", "__TMP2__"}},
               {kCharsetUtf8, {"nkf.exe", "-S", "-w", "-O", "__TMP___", "__TMP2__"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    forget_calls("nkf");
    ::unlink((bin_ + "/modes").c_str());
    charset_code = c.code;
    EXPECT_EQ(convert_value("\x83"
                            "e\x83X\x83g abc"),
              "converted\x82\xA0");
    EXPECT_EQ(calls("nkf"), std::vector<Argv>{c.argv});
    EXPECT_EQ(read_file(bin_ + "/nkf_input"),
              "\x83"
              "e\x83X\x83g abc");
    EXPECT_EQ(read_file(bin_ + "/modes"), "600 __TMP___\n600 __TMP2__\n");
    EXPECT_TRUE(listing().empty());
  }
}

// Stale files of the two names, even world-readable ones, are replaced by owner-only files.
TEST_F(ConvertValueTest, ReplacesStaleTemporaryFiles) {
  fake_program("nkf", kRecordingNkf);
  write_file(bin_ + "/output", "x");
  write_file(work_ + "/__TMP___", "old secret", 0666);
  write_file(work_ + "/__TMP2__", "old output", 0666);
  ::chmod((work_ + "/__TMP___").c_str(), 0666);
  ::chmod((work_ + "/__TMP2__").c_str(), 0666);
  charset_code = kCharsetEuc;
  EXPECT_EQ(convert_value("new"), "x");
  EXPECT_EQ(read_file(bin_ + "/nkf_input"), "new");
  EXPECT_EQ(read_file(bin_ + "/modes"), "600 __TMP___\n600 __TMP2__\n");
  EXPECT_TRUE(listing().empty());
}

// The text goes to __TMP___ as a text file: no line end is added, a newline becomes CR LF.
// An empty text is converted too, and an empty output is an empty text.
TEST_F(ConvertValueTest, WritesTheTextAsATextFile) {
  fake_program("nkf", kRecordingNkf);
  charset_code = kCharsetJis;
  struct Case {
    std::string text, file, output;
  } cases[] = {
      {"one\ntwo", "one\r\ntwo", "r"},
      {"\n", "\r\n", "r"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(bin_ + "/output", c.output);
    std::string converted = convert_value(c.text);
    EXPECT_EQ(read_file(bin_ + "/nkf_input"), c.file);
    EXPECT_EQ(converted, c.output);
  }
}

// Only a last Ctrl-Z is dropped; one elsewhere stays.
TEST_F(ConvertValueTest, DropsOnlyATrailingCtrlZ) {
  struct Case {
    std::string file, text;
  } cases[] = {
      {"ab\x1A", "ab"},
      {"a\x1A"
       "b",
       "a\x1A"
       "b"},
      {"\x1A", ""},
      {"\x1A\x1A", "\x1A"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    write_file(work_ + "/f", c.file);
    std::string text;
    EXPECT_TRUE(load_file("f", &text));
    EXPECT_EQ(text, c.text) << c.file;
  }
  fake_program("nkf", kRecordingNkf);
  write_file(bin_ + "/output", "\x1B$B%F\x1B(B\x1A");
  charset_code = kCharsetJis;
  EXPECT_EQ(convert_value("t"), "\x1B$B%F\x1B(B");
}

// The text read back is whole, however long nkf's output: far past the 32767 bytes it once
// stopped at. The two temporary files are deleted all the same.
TEST_F(ConvertValueTest, ReadsTheWholeOutput) {
  fake_program("nkf", kRecordingNkf);
  const std::string output = std::string(3 * kMaxString, 'x') + "end";
  write_file(bin_ + "/output", output);
  std::string converted;
  ChildResult child = convert_in_child(kCharsetEuc, "t", false, &converted);
  EXPECT_EQ(child.code, kReturned);
  EXPECT_EQ(converted, output);
  EXPECT_TRUE(listing().empty());
  write_file(work_ + "/big", output);
  std::string text;
  EXPECT_TRUE(load_file("big", &text));
  EXPECT_EQ(text, output);
}

// Line ends as a browser sends a textarea's content: CR LF, LF and CR alone all become CR LF.
TEST(ConvertValue, LineEndsBecomeCrLf) {
  const struct {
    std::string text, sent;
  } cases[] = {
      {"one\ntwo", "one\r\ntwo"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"one\rtwo", "one\r\ntwo"},
      {"\n\n", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"},
      {"a\n\x82\xA0\n", "a\r\n\x82\xA0\r\n"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    to_crlf_line_ends(text);
    EXPECT_EQ(text, c.sent) << c.text;
  }
}

// Each failing step has its message, exit code 255, and leaves neither temporary file behind.
// An empty output for a text that is not empty is a failed conversion too.
TEST_F(ConvertValueTest, FailuresRemoveTheTemporaryFiles) {
  struct Case {
    const char* what;
    const char* nkf_script;  // nullptr: no nkf on PATH at all
    std::string message;
  } cases[] = {
      {"nkf fails", "exit 2", kTextNkfFailed},
      {"nkf cannot be started", nullptr, kTextNkfFailed},
      {"nkf is killed", "kill -9 $$", kTextNkfFailed},
      {"no output file", "rm -f \"$4\"", with_name(kTextCannotOpenFile, "__TMP2__")},
      // Success reported, but nothing written for a text that is not empty.
      {"nkf writes nothing", "exit 0", kTextNkfFailed},
      {"nkf empties its output", ": > \"$4\"", kTextNkfFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((bin_ + "/nkf").c_str());
    if (c.nkf_script) fake_program("nkf", c.nkf_script);
    std::string bin = bin_;
    ChildResult child = run_child([&] {
      ::setenv("PATH", bin.c_str(), 1);  // the real nkf must not stand in for a missing one
      charset_code = kCharsetJis;
      convert_value("secret");
    });
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(c.message));
    EXPECT_TRUE(listing().empty());
  }
}

// A __TMP___ that cannot be created (a directory of the name) is reported by name, nkf never
// runs, and no __TMP2__ is left; a __TMP2__ that cannot be created takes __TMP___ away with it.
TEST_F(ConvertValueTest, TemporaryFileThatCannotBeCreated) {
  fake_program("nkf", kRecordingNkf);
  struct Case {
    const char* directory;
    std::vector<std::string> left;
  } cases[] = {{"__TMP___", {"__TMP___"}}, {"__TMP2__", {"__TMP2__"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    ASSERT_EQ(::mkdir(c.directory, 0755), 0);
    ChildResult child = run_child([] {
      charset_code = kCharsetEuc;
      convert_value("secret");
    });
    EXPECT_EQ(child.code, 255);
    EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotOpenFile, c.directory)));
    EXPECT_EQ(listing(), c.left);
    EXPECT_TRUE(calls("nkf").empty());
    ::rmdir(c.directory);
  }
}

// A text that cannot be written whole to __TMP___ (here past a file size limit, with SIGXFSZ
// ignored) would be converted cut short: it ends the program instead, nkf never runs, and
// neither file is left.
TEST_F(ConvertValueTest, TextThatCannotBeWrittenWhole) {
  fake_program("nkf", kRecordingNkf);
  ChildResult child = run_child([] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {16, 16};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    charset_code = kCharsetEuc;
    convert_value("a password longer than sixteen bytes");
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(with_name(kTextCannotWrite, "__TMP___")));
  EXPECT_TRUE(calls("nkf").empty());
  EXPECT_TRUE(listing().empty());
}

TEST_F(ConvertValueTest, MissingFileIsNoText) {
  std::string text = "before";
  EXPECT_FALSE(load_file("no such file", &text));
}

using test_support::exhaust_heap;
using test_support::kAddressSanitizer;
using test_support::limit_address_space;

// Memory that runs out ends the program with its message (as it does everywhere once
// start-up has asked for that): the copy of code 0, and the text read back.
TEST_F(ConvertValueTest, MemoryThatRunsOut) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator does not return null";
  ChildResult child = run_child([] {
    report_memory_exhaustion();
    std::string text(64 << 20, 'x');
    limit_address_space(16 << 20);
    charset_code = kCharsetSjis;
    convert_value(text);
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextNoMemory));

  write_file(work_ + "/f", std::string(32767, 'x'));
  child = run_child([] {
    report_memory_exhaustion();
    limit_address_space(0);
    exhaust_heap();
    std::string text;
    load_file("f", &text);
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextNoMemory));
}

// Memory that runs out while the converted text is read back ends like any fatal error: the
// conversion's two files, which may hold a typed password, go with the program.
TEST_F(ConvertValueTest, MemoryThatRunsOutTakesTheConversionFilesAlong) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator does not return null";
  fake_program("nkf", kRecordingNkf);
  write_file(bin_ + "/output", std::string(64 << 20, 'x'));
  ChildResult child = run_child([] {
    report_memory_exhaustion();
    limit_address_space(16 << 20);
    charset_code = kCharsetEuc;
    convert_value("secret");
  });
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, fatal_text(kTextNoMemory));
  EXPECT_EQ(calls("nkf").size(), 1u);  // the text was converted: the files were there
  EXPECT_TRUE(listing().empty());
}

// Names and values from the page go through nkf only when the page is not Shift-JIS and the
// text is not plain ASCII.
TEST_F(ConvertValueTest, PageValuesAreConvertedOnlyWhenNotAscii) {
  fake_program("nkf", kRecordingNkf);
  write_file(bin_ + "/output", "EUC");
  struct Case {
    std::int16_t code;
    std::string text, result;
    bool runs_nkf;
  } cases[] = {
      {kCharsetEuc, "plain ascii ~\x7F", "plain ascii ~\x7F", false},
      {kCharsetEuc, "\x93\xFA", "EUC", true},
      {kCharsetJis, "a\x82", "EUC", true},
      {kCharsetUnknown, "\xA0", "EUC", true},
      {kCharsetUtf8, "\x93\xFA", "EUC", true},
      {kCharsetUtf8, "plain", "plain", false},
      {kCharsetSjis, "\x93\xFA", "\x93\xFA", false},
      {kCharsetEuc, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    forget_calls("nkf");
    charset_code = c.code;
    EXPECT_EQ(convert_page_value(c.text), c.result);
    EXPECT_EQ(calls("nkf").size(), c.runs_nkf ? 1u : 0u);
    EXPECT_TRUE(listing().empty());
  }
}

// The real nkf turns a Shift-JIS answer into EUC-JP, ISO-2022-JP and UTF-8. The word is
// 日本語: JIS 0x467C 0x4B5C 0x386C, EUC those bytes with the high bit set, Shift-JIS 93FA 967B
// 8CEA. The half-width ｱｲ (Shift-JIS B1 B2) alone nkf would take for EUC (a kanji), were the
// input not declared Shift-JIS for UTF-8; declared, it comes out as nkf writes kana: アイ.
// The wrapper looks at the files while the real nkf has written its output.
TEST_F(ConvertValueTest, RealNkfConvertsAJapaneseAnswer) {
  const std::string nkf = test_support::real_nkf();
  if (nkf.empty()) GTEST_SKIP() << "no nkf on PATH (" << test_support::search_path() << ")";
  fake_program("nkf", "'" + nkf +
                          "' \"$@\"; status=$?\n"
                          "stat -c '%a %n' __TMP___ __TMP2__ >> \"$VORNA_FAKE_BIN/modes\"\n"
                          "exit $status");
  const std::string word = "\x93\xFA\x96\x7B\x8C\xEA";
  struct Case {
    std::int16_t code;
    std::string text, expected;
  } cases[] = {
      {kCharsetEuc, word, "\xC6\xFC\xCB\xDC\xB8\xEC"},
      {kCharsetJis, word, "\x1B$BF|K\\8l\x1B(B"},
      {kCharsetUtf8, word, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {kCharsetUtf8, "\xB1\xB2", "\xE3\x82\xA2\xE3\x82\xA4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ::unlink((bin_ + "/modes").c_str());
    charset_code = c.code;
    EXPECT_EQ(convert_value(c.text), c.expected);
    EXPECT_EQ(read_file(bin_ + "/modes"), "600 __TMP___\n600 __TMP2__\n");
    EXPECT_TRUE(listing().empty());
  }
}

}  // namespace
}  // namespace request_test

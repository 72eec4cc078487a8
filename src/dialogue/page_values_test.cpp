// Which texts reach the request in the page's kanji code: typed answers always go through the
// conversion, names and values from the page only when they hold a non-ASCII byte.
#include <gtest/gtest.h>

#include <string>

#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

// A fake nkf (its options, -O, input, output) that writes its input between brackets and logs
// its options before -O.
const char kFakeNkf[] =
    "options=\n"
    "while [ \"$1\" != -O ]; do options=\"$options$1 \"; shift; done\n"
    "echo \"$options\" >> nkf.log\n"
    "{ printf '['; cat \"$2\"; printf ']'; } > \"$3\"\n";

const std::string kNihon = "\x93\xFA\x96\x7B";  // a Japanese word in Shift-JIS
const std::string kSoshin = "\x91\x97\x90M";    // another
const std::string kNa = "\x96\xBC";

FormFiles japanese_page() {
  return form()
      .input('h', false, {"nsubject", "v" + kNihon})
      .label("")
      .input('h', false, {"nascii", "vplain"})
      .label("")
      .input('h', false, {"n" + kNa, "vx"})
      .label("")
      .input('t', false, {"ntyped"})
      .label("")
      .input('t', false, {"ndefault", "vdef"})
      .label("")
      .input('a', true, {"nr", "v" + kNihon})
      .label("")
      .select(false, "s")
      .option(false, {"v" + kSoshin})
      .text("Opt")
      .end_select()
      .input('s', false, {"ngo", "v" + kSoshin})
      .label("")
      .end();
}

struct Converted {
  std::string report;
  std::string nkf_log;
};

Converted play_converted(std::int16_t charset) {
  TempDir dir;
  dir.write_form('A', japanese_page());
  test_support::TempDir bin("dialogue_bin");
  test_support::FakePrograms fakes(bin.path());
  fakes.add("nkf", kFakeNkf);
  ChildRun run = run_in_child(dir, "abc\n\n\n\n", [&] { return play_records(charset); });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string log = dir.file("nkf.log");
  return {run.report, test_support::exists(log) ? read_file(log) : ""};
}

}  // namespace

TEST(PageValues, EucJisAndUtf8PagesGetTheWholeRequestInTheirCode) {
  struct Case {
    std::int16_t charset;
    const char* option;
  } cases[] = {{2, "-e "}, {1, "-j "}, {4, "-S -w "}};
  for (const Case& c : cases) {
    Converted got = play_converted(c.charset);
    EXPECT_EQ(got.report, completed("subject=[" + kNihon +
                                        "]\n"
                                        "ascii=plain\n"
                                        "[" +
                                        kNa +
                                        "]=x\n"
                                        "typed=[abc]\n"
                                        "default=[def]\n"
                                        "r=[" +
                                        kNihon +
                                        "]\n"
                                        "s=[" +
                                        kSoshin +
                                        "]\n"
                                        "go=[" +
                                        kSoshin + "]\n",
                                    c.charset))
        << c.option;
    // Seven conversions: three page values, one page name, two typed answers, the submit
    // value; nothing for ASCII texts from the page.
    std::string expected_log;
    for (int i = 0; i < 7; ++i) expected_log += std::string(c.option) + "\n";
    EXPECT_EQ(got.nkf_log, expected_log) << c.option;
  }
}

TEST(PageValues, ShiftJisPageConvertsNothing) {
  Converted got = play_converted(0);
  EXPECT_EQ(got.report, completed("subject=" + kNihon + "\nascii=plain\n" + kNa +
                                  "=x\ntyped=abc\ndefault=def\n"
                                  "r=" +
                                  kNihon + "\ns=" + kSoshin + "\ngo=" + kSoshin + "\n"));
  EXPECT_EQ(got.nkf_log, "");
}

#include "dialogue/form_header.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "dialogue/dialogue_test_support.h"

using namespace dialogue_test;

namespace {

// The kanji-code question as listed with the given item flagged.
std::string kanji_question(int flagged) {
  std::string s;
  const char* names[] = {"SJIS", "JIS ", "EUC "};
  for (int i = 0; i < 3; ++i) s += "\n" + std::to_string(i) + " " + (i == flagged ? "\x81\x9C" : "\x81\x9B") + names[i];
  return s + format(kTextSingleChoicePrompt, 2);
}

ChildRun play_with(const FormFiles& files, const std::string& input, std::int16_t charset, const char* url) {
  TempDir dir;
  dir.write_form('A', files);
  return run_in_child(dir, input, [=] {
    std::string report = play_records(charset, url);
    return report + "url=" + form_target.base_url + "\nmethod=" + std::to_string(replay.form_method) + "\naction=" + form_target.action_text;
  });
}

}  // namespace

TEST(FormHeader, CharacterSetLine) {
  struct Case {
    std::int16_t code;
    const char* line;
  } cases[] = {{0, "Character Set [SJIS]\n"}, {1, "Character Set [JIS ]\n"}, {2, "Character Set [EUC ]\n"}};
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header('p', "").end(), "", c.code, "");
    EXPECT_EQ(run.out, std::string(c.line) + "[FORM TYPE:POST URL:]\n");
  }
}

TEST(FormHeader, KanjiCodeQuestionWhenThePageNamedNone) {
  struct Case {
    std::string keys;
    int code;
    std::string answered;  // what follows the first listing
  } cases[] = {
      {"\n", 2, "\n\n"},
      {"0\n\n", 0, "0\n" + kanji_question(0) + "\n\n"},
      {"1\n\n", 1, "1\n" + kanji_question(1) + "\n\n"},
  };
  for (const Case& c : cases) {
    FormFiles files = FormBuilder().header('p', "/cgi/q").text("Intro").input('h', false, {"nh", "v1"}).label("").end();
    ChildRun run = play_with(files, c.keys, kCharsetUnknown, "");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, std::string("Character Set [????]\n") + kTextAskKanjiCode + kanji_question(2) + c.answered +
                           "[FORM TYPE:POST URL:cgi/q]\nIntro")
        << c.keys;
    EXPECT_EQ(run.report.substr(0, 20), "result=255\ncharset=" + std::to_string(c.code)) << c.keys;
  }
}

TEST(FormHeader, NavigationAtTheQuestionLeavesTheForm) {
  FormFiles files = FormBuilder().header('p', "/cgi/q").input('h', false, {"nh", "v1"}).label("").end();
  ChildRun run = play_with(files, "\x1B", kCharsetUnknown, "http://host/page/");
  EXPECT_EQ(run.out, std::string("Character Set [????]\n") + kTextAskKanjiCode + kanji_question(2) + "\n\n\n\n\n");
  EXPECT_EQ(run.report, "result=27\ncharset=3\nurl=http://host/page/\nmethod=0\naction=");
}

TEST(FormHeader, MethodWord) {
  struct Case {
    char letter;
    std::string line;
    int method;
  } cases[] = {{'g', "[FORM TYPE:GET  URL:q]\n", 0},
               {'p', "[FORM TYPE:POST URL:q]\n", 1},
               {'\0', "[FORM TYPE:POST URL:q]\n", 1},
               {'x', "[FORM TYPE:POST URL:q]\n", 1}};
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header(c.letter, "q").end(), "", 0, "");
    EXPECT_EQ(run.out, "Character Set [SJIS]\n" + c.line) << c.letter;
    EXPECT_NE(run.report.find("method=" + std::to_string(c.method)), std::string::npos);
  }
}

TEST(FormHeader, ActionResolution) {
  struct Case {
    const char* base;
    std::string action;
    std::string url;
  } cases[] = {
      {"http://h/p/", "http://other/x", "http://other/x"},
      {"http://h/p/", "HTTP://OTHER/X", "HTTP://OTHER/X"},
      {"http://h/p/", "/cgi/q", "http://h/p/cgi/q"},
      {"http://h/p/", "q.cgi", "http://h/p/q.cgi"},
      {"http://h/", "/cgi/q", "http://h/cgi/q"},
      {"http://h/p/", "", "http://h/p/"},
      {"", "/cgi/q", "cgi/q"},
      {"", "q.cgi", "q.cgi"},
      {"http://h/p/", "Http://x/", "http://h/p/Http://x/"},
      {"http://h/p/", "//x/y", "http://h/p//x/y"},
      {"http://h/p/", "../up", "http://h/p/../up"},
  };
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header('p', c.action).end(), "", 0, c.base);
    EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:" + c.url + "]\n") << c.action;
    EXPECT_NE(run.report.find("url=" + c.url + "\n"), std::string::npos) << c.action;
    EXPECT_NE(run.report.find("action=" + c.action.substr(0, 79)), std::string::npos) << c.action;
  }
}

// An absolute action of 79 bytes is used whole, a longer one is cut to 79 by the string
// reader; a relative one that does not fit after the page address is cut at 79 bytes.
TEST(FormHeader, LongActions) {
  std::string absolute = "http://h/" + std::string(70, 'a');  // 79 bytes
  std::string base = "http://h/" + std::string(60, 'p') + "/";  // 70 bytes
  struct Case {
    const char* base;
    std::string action;
    std::string url;
  } cases[] = {
      {"http://x/", absolute, absolute},
      {"http://x/", absolute + "bcd", absolute},
      {base.c_str(), "/" + std::string(9, 'q'), base + std::string(9, 'q')},
      {base.c_str(), std::string(20, 'q'), base + std::string(9, 'q')},
      // Never half of a Shift-JIS character.
      {base.c_str(), std::string(8, 'q') + "\x93\xFA", base + std::string(8, 'q')},
  };
  for (const Case& c : cases) {
    ChildRun run = play_with(FormBuilder().header('p', c.action).end(), "", 0, c.base);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.report.find("url=" + c.url + "\n"), std::string::npos) << c.action;
    EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:" + c.url + "]\n") << c.action;
  }
}

TEST(FormHeader, UrlLineShowsNoControlBytes) {
  ChildRun run = play_with(FormBuilder().header('p', "a\x1B]2;x\x07" "b\x7F").end(), "", 0, "");
  EXPECT_EQ(run.out, "Character Set [SJIS]\n[FORM TYPE:POST URL:a]2;xb]\n");
  EXPECT_NE(run.report.find("url=a\x1B]2;x\x07" "b\x7F\n"), std::string::npos) << "the target itself is kept";
}

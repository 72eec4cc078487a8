#include "dialogue/input_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

// The label an item was listed with: the text between the radio mark and the prompt.
std::string listed_label(const std::string& out) {
  std::size_t mark = out.find("\n0 \x81\x9C");
  std::size_t prompt = out.find(format(kTextSingleChoicePrompt, 0));
  if (mark == std::string::npos || prompt == std::string::npos) return "<not listed>";
  return out.substr(mark + 5, prompt - mark - 5);
}

}  // namespace

// The label string has a tag of its own: a label that begins with a tag letter ("no", "very")
// and a name or value of a label's shape are each read as what they are. Each case is one radio
// item (checked) followed by what the page had after it, then a hidden field h=1.
TEST(LabelString, TagLetterLabelsAfterARadioButton) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string label;  // as listed
    std::string pairs;
  };
  auto hidden = [](FormBuilder& b) { return b.input('h', false, {"nh", "v1"}).label("").end(); };
  FormBuilder b1 = form(), b2 = form(), b3 = form(), b4 = form(), b5 = form(), b6 = form();
  Case cases[] = {
      {"a label of a tag letter", hidden(b1.input('a', true, {"nr", "v1"}).label("no")), "no",
       "r=1\nh=1\n"},
      {"more words after it", hidden(b2.input('a', true, {"nr", "v1"}).label("no ").text("thanks")),
       "no thanks", "r=1\nh=1\n"},
      {"ended by a newline", hidden(b3.input('a', true, {"nr", "v1"}).label("very\n").text("good")),
       "verygood", "r=1\nh=1\n"},
      {"value before name", hidden(b4.input('a', true, {"v1", "nr"}).label("nice ").text("one")),
       "nice one", "r=1\nh=1\n"},
      {"name and value of a label's shape",
       hidden(b5.input('a', true, {"nr ", "vv\n"}).label("vote ")), "vote ", "r =v\n\nh=1\n"},
      {"a string of a tag this reader does not know",
       hidden(b6.input('a', true, {"nr", "xv9", "v1"}).label("yes")), "yes", "r=1\nh=1\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "\n");
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(listed_label(run.out), c.label) << c.what;
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
  }
}

// Labels of the other input types are never shown; a value of one blank or one newline, or
// ending in one, is a value.
TEST(LabelString, TagLetterLabelsAfterOtherFields) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string pairs;
    std::string shown;  // page text shown after the header
  };
  Case cases[] = {
      {"checkbox", form().input('c', true, {"nc", "von"}).label("very ").text("good").end(),
       "c=on\n", ""},
      {"hidden", form().input('h', false, {"nh", "vx"}).label("now").brk().text("After").end(),
       "h=x\n", "After"},
      {"submit", form().input('s', false, {"ngo", "vGo"}).label("next ").text("page").end(),
       "go=Go\n", "page"},
      {"value with a trailing blank",
       form().input('h', false, {"nh", "vx "}).label("").text("T").end(), "h=x \n", "T"},
      {"value of a word and a newline",
       form().input('h', false, {"nh", "vword\n"}).label("\n").text("T").end(), "h=word\n\n", "T"},
      {"value of one newline", form().input('h', false, {"nh", "v\n"}).label(" ").text("T").end(),
       "h=\n\n", "T"},
      {"name of a word and a blank",
       form().input('h', false, {"vx", "nh "}).label("\n").text("T").end(), "h =x\n", "T"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "\n");
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    std::string header = "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n";
    EXPECT_EQ(run.out.substr(0, header.size() + c.shown.size() + 1),
              header + c.shown + (c.pairs == "c=on\n" ? "\n" : ""))
        << c.what;
  }
}

TEST(LabelString, OptionTextThatBeginsWithV) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string pair;
    std::string listed;
  };
  Case cases[] = {
      {"value-less option before the next option",
       form()
           .select(false, "s")
           .option(false, {})
           .text("very good")
           .option(false, {"v2"})
           .text("fair")
           .end_select()
           .end(),
       "s=very good\n",
       "\n0 \x81\x79very good\x81\x7A \n1 \x81\x71"
       "fair\x81\x72 "},
      {"value and a label beginning with v",
       form().select(false, "s").option(false, {"v1"}).text("vast").end_select().end(), "s=1\n",
       "\n0 \x81\x79vast\x81\x7A "},
      {"value-less last option at a break",
       form().select(false, "s").option(false, {}).text("valid").brk().end(), "s=valid\n",
       "\n0 \x81\x79valid\x81\x7A "},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "\n");
    EXPECT_EQ(run.report, completed(c.pair)) << c.what;
    EXPECT_NE(run.out.find(c.listed + format(kTextSingleChoicePrompt,
                                             c.listed.find("\n1 ") == std::string::npos ? 0 : 1)),
              std::string::npos)
        << c.what << "\n"
        << run.out;
  }
}

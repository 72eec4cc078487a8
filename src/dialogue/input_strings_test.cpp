#include "dialogue/input_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "dialogue/dialogue_test_support.h"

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

TEST(LabelShape, OneBlankOrNewlineAtTheEnd) {
  struct Case {
    std::string text;
    bool shape;
  } cases[] = {
      {"no ", true},     {"very\n", true}, {"no", false},  {"no  ", false}, {"a b ", false},
      {" ", true},       {"", false},      {"v\n ", false}, {std::string(78, 'v') + " ", true},
  };
  for (const Case& c : cases) EXPECT_EQ(has_label_shape(c.text.c_str(), c.text.size()), c.shape) << c.text;
  // A string cut to 79 bytes lost its end: its shape is unknown.
  EXPECT_FALSE(has_label_shape((std::string(79, 'v')).c_str(), 100));
}

// Labels that begin with a tag letter, right after a radio button: each case is one radio
// item (checked) followed by what the page had after it, then a hidden field h=1.
TEST(LabelString, TagLetterLabelsAfterARadioButton) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string label;   // as listed
    std::string pairs;
  };
  auto hidden = [](FormBuilder& b) { return b.input('h', false, {"nh", "v1"}).label("").end(); };
  FormBuilder b1 = form(), b2 = form(), b3 = form(), b4 = form(), b5 = form(), b6 = form(), b7 = form();
  Case cases[] = {
      // "no" ended by the next record: nothing else is left of the record.
      {"ended by a record", hidden(b1.input('a', true, {"nr", "v1"}).text("no")), "no", "h=1\nr=1\n"},
      // "no " ended by its blank, more words after it in the text run.
      {"ended by a blank", hidden(b2.input('a', true, {"nr", "v1"}).label("no ").text("thanks")), "no thanks",
       "h=1\nr=1\n"},
      {"ended by a newline", hidden(b3.input('a', true, {"nr", "v1"}).label("very\n").text("good")), "verygood",
       "h=1\nr=1\n"},
      // The value after the name: the name string is read as a tag all the same.
      {"value before name", hidden(b4.input('a', true, {"v1", "nr"}).label("nice ").text("one")), "nice one",
       "h=1\nr=1\n"},
      // Before any 'v' string a radio record's strings are tags, blank or not.
      {"name with a blank", hidden(b5.input('a', true, {"nr ", "v1"}).label("vote ")), "vote ", "h=1\nr =1\n"},
      // The scanner's "von" for a checkbox-like record without value, then the label.
      {"default value", hidden(b6.input('a', true, {"nr", "von"}).label("nope ")), "nope ", "h=1\nr=on\n"},
      // A label ended by the end of the form.
      {"ended by the form's end", b7.input('a', true, {"nr", "v1"}).text("no").end(), "no", "r=1\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "\n");
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(listed_label(run.out), c.label) << c.what;
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
  }
}

TEST(LabelString, TagLetterLabelsAfterOtherFields) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string pairs;
    std::string shown;  // page text shown after the header
  };
  Case cases[] = {
      {"checkbox", form().input('c', true, {"nc", "von"}).label("very ").text("good").end(), "c=on\n", ""},
      {"text field", form().input('h', false, {"nh", "vx"}).text("now").brk().text("After").end(), "h=x\n",
       "After"},
      {"submit", form().input('s', false, {"ngo", "vGo"}).label("next ").text("page").end(), "go=Go\n", "page"},
      {"hidden with the end of form", form().input('h', false, {"nh", "vx"}).text("nah").end(), "h=x\n", ""},
      // The rarer case the shape rule gives up: a value ending in one blank and holding no
      // other reads as the label, and the true label word is shown as page text.
      {"value with a trailing blank", form().input('h', false, {"nh", "vx "}).label("").text("T").end(), "h=\n",
       "T"},
      // A blank or newline right after it: the label that follows a value begins there.
      {"value of a word and a newline", form().input('h', false, {"nh", "vword\n"}).label("\n").text("T").end(),
       "h=word\n\n", "T"},
      {"value of one newline", form().input('h', false, {"nh", "v\n"}).label(" ").text("T").end(), "h=\n\n", "T"},
      {"name of a word and a blank", form().input('h', false, {"vx", "nh "}).label("\n").text("T").end(),
       "h =x\n", "T"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "\n");
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    std::string header = "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n";
    EXPECT_EQ(run.out.substr(0, header.size() + c.shown.size()), header + c.shown) << c.what;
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
       form().select(false, "s").option(false, {}).text("very good").option(false, {"v2"}).text("fair")
           .end_select().end(),
       "s=very good\n", "\n0 \x81\x79very good\x81\x7A \n1 \x81\x71" "fair\x81\x72 "},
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
    EXPECT_NE(run.out.find(c.listed + format(kTextSingleChoicePrompt, c.listed.find("\n1 ") == std::string::npos ? 0 : 1)),
              std::string::npos)
        << c.what << "\n" << run.out;
  }
}

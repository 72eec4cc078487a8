#include "dialogue/input_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "common/limits.h"
#include "common/texts.h"
#include "testing/dialogue_support.h"

using namespace dialogue_test;

namespace {

const std::string kHeader = "Character Set [SJIS]\n[FORM TYPE:POST URL:]\n";
const std::string kPrompt = std::string(kTextEnterPlease) + ">";

}  // namespace

TEST(TextField, PromptWithDefaultAndTheAnswerTaken) {
  struct Case {
    const char* what;
    char type;
    std::initializer_list<std::string> strings;
    std::string input;
    std::string shown;  // between the first prompt and the carriage return
    std::string pair;
  };
  Case cases[] = {
      {"default taken", 't', {"nname", "vabc"}, "\n", "abc", "name=abc\n"},
      {"typed over the default", 't', {"nname", "vabc"}, "xyz\n", "abc", "name=xyz\n"},
      {"no default", 't', {"nname"}, "\n", "", "name=\n"},
      {"last string of a tag counts", 't', {"nfirst", "va", "nname", "vb"}, "\n", "b", "name=b\n"},
      {"keys are characters here",
       't',
       {"nname"},
       "q b\x1B"
       "f\n",
       "",
       "name=q b\x1B"
       "f\n"},
      {"password hides its default", 'p', {"npw", "vsecret"}, "\n", "", "pw=secret\n"},
      {"password answer", 'p', {"npw", "vsecret"}, "typed\n", "", "pw=typed\n"},
      // The default is shown without its control bytes; the value sent keeps its bytes.
      {"control bytes", 't', {"nname", "va\x1B[2Jb\x7F"}, "\n", "a[2Jb", "name=a\x1B[2Jb\x7F\n"},
      // A quoted value over several lines: each line break and tab shows as a blank, so the
      // prompt line stays one line; a text field holds one line, so Enter alone sends it
      // without its line breaks, as a browser does.
      {"lines joined",
       't',
       {"nmsg", "vDear sir,\nline\ttwo\n"},
       "\n",
       "Dear sir, line two ",
       "msg=Dear sir,line\ttwo\n"},
      {"lines replaced",
       't',
       {"nmsg", "vDear sir,\nline two"},
       "one line\n",
       "Dear sir, line two",
       "msg=one line\n"},
      {"Japanese lines",
       't',
       {"nmsg", "v\x93\xFA\n\x96\x7B"},
       "\n",
       "\x93\xFA \x96\x7B",
       "msg=\x93\xFA\x96\x7B\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(form().input(c.type, false, c.strings).label("").end(), c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, completed(c.pair)) << c.what;
    EXPECT_EQ(run.out, kHeader + "\n" + kPrompt + c.shown + "\r" + kPrompt + "\n") << c.what;
  }
}

// A textarea's value goes with CR LF line ends, as a browser sends it, whatever line ends
// its content had; a text field's value goes without its line breaks.
TEST(TextField, TextareaLineEndsGoAsCrLf) {
  struct Case {
    const char* what;
    bool textarea;
    std::string input, pair;
  } cases[] = {
      {"textarea default", true, "\n", "t=one\r\ntwo\r\n\r\nfour\r\nfive\n"},
      {"textarea typed over", true, "typed\n", "t=typed\n"},
      {"text field default", false, "\n", "t=onetwofourfive\n"},
  };
  for (const Case& c : cases) {
    FormBuilder b = form();
    const std::initializer_list<std::string> strings = {"nt", "vone\ntwo\n\nfour\rfive"};
    if (c.textarea) {
      b.textarea(strings);
    } else {
      b.input('t', false, strings);
    }
    ChildRun run = play(b.label("").end(), c.input);
    EXPECT_EQ(run.report, completed(c.pair)) << c.what;
  }
}

// A field without a name (or with an empty one) is no control a browser sends: it is not
// asked and adds nothing; the page text around it is shown, and a pending group stays
// pending across it.
TEST(TextField, FieldWithoutNameIsNotAsked) {
  struct Case {
    const char* what;
    char type;
    std::initializer_list<std::string> strings;
  } cases[] = {
      {"text without name", 't', {"vdefault"}},
      {"text with an empty name", 't', {"n", "vx"}},
      {"password without name", 'p', {"vsecret"}},
      {"textarea without name", 't', {"vline one\nline two"}},
  };
  for (const Case& c : cases) {
    FormFiles files = form()
                          .text("Before ")
                          .input(c.type, false, c.strings)
                          .label("")
                          .text("After")
                          .input('t', false, {"nnext"})
                          .label("")
                          .end();
    ChildRun run = play(files, "answer\n");
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, completed("next=answer\n")) << c.what;
    EXPECT_EQ(run.out, kHeader + "BeforeAfter\n" + kPrompt + "\r" + kPrompt + "\n") << c.what;
  }
  // Between two radio buttons of one name: one group, asked once, after the page text.
  FormFiles files = form()
                        .input('a', false, {"nr", "v1"})
                        .label("")
                        .input('t', false, {"vnameless"})
                        .label("")
                        .input('a', true, {"nr", "v2"})
                        .label("")
                        .end();
  ChildRun run = play(files, "\n");
  EXPECT_EQ(run.report, completed("r=2\n"));
  EXPECT_EQ(count_of(run.out, format(kTextSingleChoicePrompt, 1)), 1);
  EXPECT_EQ(count_of(run.out, kPrompt), 0);
}

TEST(TextField, EndOfInputAtThePromptIsFatal) {
  ChildRun run = play(form().input('t', false, {"nq"}).label("").end(), "");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.err, std::string("[") + kTextInputEnded + "]\a\n");
}

// A typed answer is whole up to the limit of a typed line, whatever it holds.
TEST(TextField, LongAnswersAreWhole) {
  struct Case {
    std::string line, kept;
  } cases[] = {
      {std::string(1500, 'a'), std::string(1500, 'a')},
      {std::string(1022, 'a') + "\x82\xA0" + "tail", std::string(1022, 'a') + "\x82\xA0" + "tail"},
      {std::string(kMaxTypedLine, 'a'), std::string(kMaxTypedLine, 'a')},
  };
  for (const Case& c : cases) {
    FormFiles files =
        form().input('t', false, {"na"}).label("").input('t', false, {"nb"}).label("").end();
    ChildRun run = play(files, c.line + "\nnext\n");
    EXPECT_EQ(run.report, completed("a=" + c.kept + "\nb=next\n"));
  }
}

TEST(TextField, LabelWordIsNotShownButTheTextAfterIt) {
  FormFiles files =
      form().text("Weight:").input('t', false, {"nw"}).label("kg ").text("per day").end();
  ChildRun run = play(files, "3\n");
  EXPECT_EQ(run.out, kHeader + "Weight:\n" + kPrompt + "\r" + kPrompt + "\nperday");
  EXPECT_EQ(run.report, completed("w=3\n"));
}

TEST(HiddenField, AddedAtOnceWithoutAWord) {
  FormFiles files = form()
                        .input('h', false, {"nsubject", "v\x93\xFA\x96\x7B"})
                        .label("")
                        .input('h', false, {"vnameless"})
                        .label("")
                        .input('h', false, {"nempty"})
                        .label("")
                        .end();
  ChildRun run = play(files, "");
  EXPECT_EQ(run.out, kHeader);
  // A hidden field without a name sends nothing; one without a value sends an empty value.
  EXPECT_EQ(run.report, completed("subject=\x93\xFA\x96\x7B\nempty=\n"));
}

// 確認画面へ進んでくだ twice: a label of twenty characters, forty bytes.
const std::string kTwentyKanji =
    "\x8A\x6D\x94\x46\x89\xE6\x96\xCA\x82\xD6\x90\x69\x82\xF1\x82\xC5\x82\xAD\x82\xBE"
    "\x8A\x6D\x94\x46\x89\xE6\x96\xCA\x82\xD6\x90\x69\x82\xF1\x82\xC5\x82\xAD\x82\xBE";
constexpr std::uint32_t kButtonElement = 8, kDisabledFlag = 4;

// A form of one submit button presses it, without a question; its pair stands where it
// stands. An input submit or a button element sends name=value (nothing without a name), an
// image button the point 0, 0.
TEST(SubmitButton, OneButtonIsPressedWhereItStands) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string pairs;
  };
  Case cases[] = {
      {"named",
       form()
           .input('s', false, {"ngo", "vGo"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .end(),
       "go=Go\nh=1\n"},
      {"nameless only", form().input('s', false, {"vSend"}).label("").end(), ""},
      {"no value", form().input('s', false, {"ngo"}).label("").end(), "go=\n"},
      // Names and values are whole, however long: a label of 20 kanji too.
      {"long name and value",
       form()
           .input('s', false, {"n" + std::string(300, 'n'), "v" + std::string(300, 'v')})
           .label("")
           .end(),
       std::string(300, 'n') + "=" + std::string(300, 'v') + "\n"},
      {"twenty kanji", form().input('s', false, {"ngo", "v" + kTwentyKanji}).label("").end(),
       "go=" + kTwentyKanji + "\n"},
      // The same button twice (above and below a list) is one button, the first.
      {"same button twice",
       form()
           .input('s', false, {"ngo", "vSearch"})
           .label("")
           .input('h', false, {"nh", "v1"})
           .label("")
           .input('s', false, {"ngo", "vSearch"})
           .label("")
           .end(),
       "go=Search\nh=1\n"},
      {"image",
       form()
           .input('h', false, {"nh", "v1"})
           .label("")
           .input('i', false, {"ngo", "tSearch"})
           .label("")
           .end(),
       "h=1\ngo.x=0\ngo.y=0\n"},
      {"image without a name", form().input('i', false, {"vx"}).label("").end(), "x=0\ny=0\n"},
      {"button element", form().input_flags('s', kButtonElement, {"ngo", "v1"}).label("Go").end(),
       "go=1\n"},
      {"button element without a value",
       form().input_flags('s', kButtonElement, {"ngo"}).label("Go").end(), "go=\n"},
      {"a disabled button is none",
       form()
           .input('s', false, {"ngo", "vGo"})
           .label("")
           .input_flags('s', kDisabledFlag, {"nno", "vNo"})
           .label("")
           .end(),
       "go=Go\n"},
      {"reset and plain buttons are none",
       form()
           .input_flags('e', kButtonElement, {"nr"})
           .label("")
           .input_flags('b', kButtonElement, {"nb"})
           .label("")
           .input('b', false, {"nb2"})
           .label("")
           .input('s', false, {"ngo", "vGo"})
           .label("")
           .end(),
       "go=Go\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "");
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    EXPECT_EQ(run.out, kHeader) << c.what;
  }
}

// Two or more buttons: the end of the form asks which one to press, the first in the form
// being the default, as a browser's Enter presses it; its pair is sent where it stands. A
// button is shown by its value, an image button by its alt text, a button element by its
// content, each else by its name.
TEST(SubmitButton, SeveralButtonsAreAChoice) {
  const std::string kOn = "\x81\x9C", kOff = "\x81\x9B";
  FormFiles login = form()
                        .input('s', false, {"nlogin", "vLog in"})
                        .label("")
                        .input('h', false, {"nh", "v1"})
                        .label("")
                        .input('s', false, {"vNo name"})
                        .label("")
                        .input('i', false, {"nmap", "tMap"})
                        .label("")
                        .input_flags('s', kButtonElement, {"nremind", "v2"})
                        .label(" Remind\nme ")
                        .input('s', false, {"nbare"})
                        .label("")
                        .end();
  struct Case {
    const char* what;
    std::string input;
    std::string report;
  } cases[] = {
      {"Enter presses the first", "\n", completed("login=Log in\nh=1\n")},
      {"a nameless button sends nothing", "1\n\n", completed("h=1\n")},
      {"an image button", "2\n\n", completed("h=1\nmap.x=0\nmap.y=0\n")},
      {"a button element", "3\n\n", completed("h=1\nremind=2\n")},
      {"refused number", "7\n\n", completed("login=Log in\nh=1\n")},
      {"navigation leaves the form", "1\x1B", "result=escape\ncharset=0\nh=1\n"},
      {"b goes back", "b", "result=back\ncharset=0\nh=1\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(login, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, c.report) << c.what;
    std::string listing = std::string(kTextAskSubmitButton) + "\n0 " + kOn + "Log in\n1 " + kOff +
                          "No name\n2 " + kOff + "Map\n3 " + kOff + "Remind me\n4 " + kOff +
                          "bare" + format(kTextSingleChoicePrompt, 4);
    EXPECT_EQ(run.out.substr(0, kHeader.size() + listing.size()), kHeader + listing) << c.what;
  }
}

// When the form's first button is disabled, a browser's Enter presses none: the enabled ones
// are asked with none chosen, and Enter alone sends no button's pair.
TEST(SubmitButton, DisabledFirstButtonPressesNone) {
  FormFiles files = form()
                        .input_flags('s', kDisabledFlag, {"nno", "vNo"})
                        .label("")
                        .input('s', false, {"ngo", "vGo"})
                        .label("")
                        .end();
  struct Case {
    std::string input, pairs;
  } cases[] = {{"\n", ""}, {"0\n\n", "go=Go\n"}};
  for (const Case& c : cases) {
    ChildRun run = play(files, c.input);
    EXPECT_EQ(run.report, completed(c.pairs)) << c.input;
    EXPECT_NE(run.out.find(std::string(kTextAskSubmitButton) + "\n0 \x81\x9BGo"),
              std::string::npos);
    EXPECT_EQ(run.out.find("No"), std::string::npos);
  }
}

// More than ten buttons are asked page by page, as a radio group of as many items is.
TEST(SubmitButton, LongListOfButtonsIsAskedByPages) {
  FormBuilder b = form();
  for (int i = 0; i < 12; ++i)
    b.input('s', false, {"nb" + std::to_string(i), "v" + std::to_string(i)}).label("");
  FormFiles files = b.end();
  struct Case {
    std::string input, report;
    int first_pages;  // how often the page of buttons 0 to 9 is asked
  } cases[] = {
      {"\n\n", completed("b0=0\n"), 1},
      {"\n11\n\n", completed("b11=11\n"), 1},
      {"4\n\n\n", completed("b4=4\n"), 2},
      {"\nf", "result=forward\ncharset=0\n", 1},
  };
  for (const Case& c : cases) {
    ChildRun run = play(files, c.input);
    EXPECT_EQ(run.report, c.report) << c.input;
    EXPECT_EQ(count_of(run.out, format(kTextSinglePageHeader, 0, 9)), c.first_pages) << c.input;
    EXPECT_GE(count_of(run.out, format(kTextSinglePageHeader, 10, 11)), 1) << c.input;
  }
}

// A disabled control is neither asked nor sent, and a pending group goes on across it.
TEST(OtherInputs, DisabledControlsAreNotThere) {
  constexpr std::uint32_t kDisabled = 4, kChecked = 1;
  FormFiles files = form()
                        .input_flags('c', kChecked, {"nc", "v1"})
                        .label("")
                        .input_flags('t', kDisabled, {"nt", "vSECRET1"})
                        .label("")
                        .input_flags('h', kDisabled, {"nh", "vSECRET2"})
                        .label("")
                        .input_flags('c', kChecked | kDisabled, {"nc", "vSECRET3"})
                        .label("")
                        .input_flags('a', kChecked | kDisabled, {"nr", "vSECRET4"})
                        .label("")
                        .input_flags('p', kDisabled, {"np", "vSECRET5"})
                        .label("")
                        .input_flags('t', 2 | kDisabled, {"nm", "vSECRET6"})
                        .label("")
                        .input_flags('c', 0, {"nc", "v2"})
                        .label("")
                        .end();
  ChildRun run = play(files, "\n");
  EXPECT_EQ(run.report, completed("c=1\n"));
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos);
  EXPECT_EQ(count_of(run.out, kPrompt), 0);
  EXPECT_EQ(count_of(run.out, format(kTextMultiplePageHeader, 0, 1)), 1);  // one group of two
}

TEST(OtherInputs, PassedOverWithoutTrace) {
  FormFiles files = form()
                        .input('e', false, {"nreset", "vSECRET1"})
                        .label("R")
                        .input('b', false, {"nbtn", "vSECRET3"})
                        .label("")
                        .input('f', false, {"nfile"})
                        .label("")
                        .end();
  ChildRun run = play(files, "");
  EXPECT_EQ(run.out, kHeader);
  EXPECT_EQ(run.report, completed(""));
}

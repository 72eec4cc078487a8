#include "dialogue/input_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "dialogue/dialogue_test_support.h"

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
      {"keys are characters here", 't', {"nname"}, "q b\x1B" "f\n", "", "name=q b\x1B" "f\n"},
      {"password hides its default", 'p', {"npw", "vsecret"}, "\n", "", "pw=secret\n"},
      {"password answer", 'p', {"npw", "vsecret"}, "typed\n", "", "pw=typed\n"},
      // The default is shown without its control bytes; the value sent keeps its bytes.
      {"control bytes", 't', {"nname", "va\x1B[2Jb\x7F"}, "\n", "a[2Jb", "name=a\x1B[2Jb\x7F\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = play(form().input(c.type, false, c.strings).label("").end(), c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(run.report, completed(c.pair)) << c.what;
    EXPECT_EQ(run.out, kHeader + "\n" + kPrompt + c.shown + "\r" + kPrompt + "\n") << c.what;
  }
}

TEST(TextField, FieldWithoutNameEndsTheProgram) {
  for (auto strings : {std::initializer_list<std::string>{"vdefault"}, {"n", "vx"}}) {
    ChildRun run = play(form().text("Before").input('t', false, strings).label("").end(), "answer\n");
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.out, kHeader + "Before\nNO NAME DATA FOR INPUT TEXT TAG\n\n");
  }
}

TEST(TextField, EndOfInputAtThePromptIsFatal) {
  ChildRun run = play(form().input('t', false, {"nq"}).label("").end(), "");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.err, std::string("[") + kTextInputEnded + "]\a\n");
}

// A line longer than 1023 bytes keeps its first 1023, or 1022 when the 1023rd would be half
// of a Shift-JIS character; the rest of the line is dropped, not taken by the next field.
TEST(TextField, LongAnswerIsCutToItsBuffer) {
  struct Case {
    std::string line, kept;
  } cases[] = {
      {std::string(1500, 'a'), std::string(1023, 'a')},
      {std::string(1022, 'a') + "\x82\xA0" + "tail", std::string(1022, 'a')},
      {std::string(1023, 'a'), std::string(1023, 'a')},
  };
  for (const Case& c : cases) {
    FormFiles files = form().input('t', false, {"na"}).label("").input('t', false, {"nb"}).label("").end();
    ChildRun run = play(files, c.line + "\nnext\n");
    EXPECT_EQ(run.report, completed("a=" + c.kept + "\nb=next\n"));
  }
}

TEST(TextField, LabelWordIsNotShownButTheTextAfterIt) {
  FormFiles files = form().text("Weight:").input('t', false, {"nw"}).label("kg ").text("per day").end();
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
  EXPECT_EQ(run.report, completed("subject=\x93\xFA\x96\x7B\n=nameless\nempty=\n"));
}

TEST(SubmitButton, LastButtonDecides) {
  struct Case {
    const char* what;
    FormFiles files;
    std::string pairs;
  };
  Case cases[] = {
      {"two named", form().input('s', false, {"na", "v1"}).label("").input('s', false, {"nb", "v2"}).label("").end(),
       "b=2\n"},
      {"named then nameless", form().input('s', false, {"ngo", "vGo"}).label("").input('s', false, {"vSend"})
           .label("").end(), ""},
      {"no value", form().input('s', false, {"ngo"}).label("").end(), "go=\n"},
      {"19 characters fit", form().input('s', false, {"n" + std::string(19, 'n'), "v" + std::string(19, 'v')})
           .label("").end(), std::string(19, 'n') + "=" + std::string(19, 'v') + "\n"},
      // A longer value is cut on a character boundary; a longer name sends no pair.
      {"long value", form().input('s', false, {"ngo", "v" + std::string(18, 'v') + "\x91\x97"}).label("").end(),
       "go=" + std::string(18, 'v') + "\n"},
      {"long ascii value", form().input('s', false, {"ngo", "v" + std::string(30, 'v')}).label("").end(),
       "go=" + std::string(19, 'v') + "\n"},
      {"long name", form().input('s', false, {"n" + std::string(20, 'n'), "vGo"}).label("").end(), ""},
  };
  for (const Case& c : cases) {
    ChildRun run = play(c.files, "");
    EXPECT_EQ(run.report, completed(c.pairs)) << c.what;
    EXPECT_EQ(run.out, kHeader) << c.what;
  }
}

TEST(OtherInputs, PassedOverWithoutTrace) {
  FormFiles files = form()
                        .input('e', false, {"nreset", "vSECRET1"})
                        .label("R")
                        .input('i', false, {"nimg", "vSECRET2"})
                        .label("")
                        .input('b', false, {"nbtn", "vSECRET3"})
                        .label("")
                        .input('f', false, {"nfile"})
                        .label("")
                        .end();
  ChildRun run = play(files, "");
  EXPECT_EQ(run.out, kHeader);
  EXPECT_EQ(run.report, completed(""));
}

#include "request/answer_question.h"

#include <unistd.h>

#include <string>

#include "common/texts.h"
#include "platform/console.h"
#include "testing/request_support.h"

namespace request_test {
namespace {

// A digit of the three alone, blanks around it allowed; Enter alone views. Everything else,
// 2 (the menu's next form) among it, is no choice.
TEST(AnswerQuestion, TheChoiceALineNames) {
  struct Case {
    const char* line;
    bool names;
    AnswerChoice choice;
  } cases[] = {
      {"", true, AnswerChoice::kView},
      {" ", true, AnswerChoice::kView},
      {"0", true, AnswerChoice::kView},
      {" 0\t", true, AnswerChoice::kView},
      {"1", true, AnswerChoice::kFillIn},
      {"  1 ", true, AnswerChoice::kFillIn},
      {"3", true, AnswerChoice::kEnd},
      {"2", false, {}},
      {"4", false, {}},
      {"01", false, {}},
      {"1 1", false, {}},
      {"+1", false, {}},
      {"q", false, {}},
      {"1x", false, {}},
  };
  for (const Case& c : cases) {
    AnswerChoice choice = AnswerChoice::kEnd;
    EXPECT_EQ(answer_choice_of(c.line, &choice), c.names) << '"' << c.line << '"';
    if (c.names) {
      EXPECT_EQ(choice, c.choice) << '"' << c.line << '"';
    }
  }
}

class AskAnswerTest : public ScratchTest {
 protected:
  // Asks in a child with `input`; the child ends with the choice's digit.
  ChildResult ask(const std::string& input) {
    return run_child(
        [] {
          const int choice = static_cast<int>(ask_answer_question(2));
          console_flush();
          ::_exit(choice);
        },
        input);
  }
};

// The question names the number of forms and is asked again, after the menu's retry text,
// until a line chooses; the end of the input views the answer.
TEST_F(AskAnswerTest, AskedUntilALineChooses) {
  std::string question = kTextAnswerMenu;
  question.replace(question.find("%d"), 2, "2");
  question += std::string(kTextMenuPrompt) + ">";
  struct Case {
    std::string input;
    int code;
    int asked;
  } cases[] = {
      {"1\n", 1, 1},       {"\n", 0, 1}, {"3\n", 3, 1},
      {"2\nx\n1\n", 1, 3}, {"", 0, 1},   {"5\n", 0, 2},  // then the input ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ChildResult child = ask(c.input);
    EXPECT_EQ(child.code, c.code);
    std::string expected = question;
    for (int i = 1; i < c.asked; ++i) expected += kTextMenuRetry + question;
    EXPECT_EQ(child.out, expected);
    EXPECT_EQ(child.err, "");
  }
}

}  // namespace
}  // namespace request_test

#include "request/answer_question.h"

#include <string>

#include "common/texts.h"
#include "platform/console.h"
#include "platform/fatal.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool answer_choice_of(const char* line, AnswerChoice* choice) {
  while (is_blank(*line)) ++line;
  char digit = *line;
  if (digit != '\0') ++line;
  while (is_blank(*line)) ++line;
  if (*line != '\0') return false;
  switch (digit) {
    case '\0':
    case '0': *choice = AnswerChoice::kView; return true;
    case '1': *choice = AnswerChoice::kFillIn; return true;
    case '3': *choice = AnswerChoice::kEnd; return true;
    default: return false;
  }
}

AnswerChoice ask_answer_question(int forms) {
  // Keys typed ahead (a second Enter at the menu, keys pressed while the answer came) must
  // not choose for the user.
  console_discard_typeahead();
  for (;;) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the text is the system's own
    console_printf(kTextAnswerMenu, forms);
#pragma GCC diagnostic pop
    show_prompt(kTextMenuPrompt);
    std::string line;
    if (console_read_line(line, true) < 0) return AnswerChoice::kView;
    AnswerChoice choice;
    if (answer_choice_of(line.c_str(), &choice)) return choice;
    console_puts(kTextMenuRetry);
  }
}

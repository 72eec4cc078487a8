#include "request/submission_menu.h"

#include <string>

#include "common/ascii.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "platform/signal_cleanup.h"
#include "request/order_files.h"
#include "request/save_question.h"
#include "request/send_view.h"

namespace {

// The menu's choices, as the user types them, and an answer that is none of them.
enum MenuChoice {
  kNoChoice = -1,
  kChoiceSend = 0,
  kChoiceSave = 1,
  kChoiceNext = 2,
  kChoiceQuit = 3,
};

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An empty line sends, as it always has. Otherwise the answer is a number: after optional
// blanks and an optional '+', digits alone whose value is 0 to 3. Anything else (a word, 'q',
// which quits at every choice prompt, a number out of range, digits with more after them) is
// no choice, since taking it for send would send the form on a typo. The value stops growing
// once it is out of range, so a long run of digits cannot overflow.
int menu_choice(const std::string& answer) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(answer.c_str());
  if (*p == '\0') return kChoiceSend;
  while (is_space(*p)) ++p;
  if (*p == '+') ++p;
  if (!is_ascii_digit(*p)) return kNoChoice;
  int value = 0;
  for (; is_ascii_digit(*p); ++p)
    if (value <= kChoiceQuit) value = value * 10 + (*p - '0');
  return *p != '\0' || value > kChoiceQuit ? kNoChoice : value;
}

// Reads one answer line; the end of standard input ends the program before anything is written.
void read_answer(std::string& line) {
  if (console_read_line(line, true) < 0) fatal_error("%s", kTextInputEnded);
}

// Shows the menu until it is answered with one of its choices.
int ask_menu() {
  for (;;) {
    console_puts(kTextMenu);
    show_prompt(kTextMenuPrompt);
    std::string answer;
    read_answer(answer);
    int choice = menu_choice(answer);
    if (choice != kNoChoice) return choice;
    console_puts(kTextMenuRetry);
  }
}

// The save prompt: the typed name replaces "__ORDER_"; an empty one is asked again. The name
// is kept as typed, whole, in the terminal's own code, since it names a file that the user's
// shell and httpget must find; a name the system cannot create a file of is refused when the
// file is made. A name under which nothing may be saved, or whose file the user keeps, is
// asked again.
void read_order_name(FormMethod method) {
  do {
    do {
      show_prompt(kTextSaveNamePrompt);
      if (console_read_name(order_state.order_name) < 0) fatal_error("%s", kTextInputEnded);
    } while (order_state.order_name.empty());
  } while (!save_name_may_be_used(order_state.order_name, method));
}

}  // namespace

Step submission_menu(FieldTable* table, const std::string& url, FormMethod method,
                     FormEncoding encoding) {
  reset_order_state();
  // Keys typed ahead (a second Enter at the last field) must not send the form.
  console_discard_typeahead();
  int choice = ask_menu();
  if (choice == kChoiceQuit) end_program(ExitCode::kFailure);
  if (choice == kChoiceNext) {
    field_table_free(table);
    return Step::kGoOn;
  }
  if (choice == kChoiceSave) read_order_name(method);
  write_order_files(table, url, method, encoding);
  if (choice == kChoiceSave) {
    signal_cleanup_clear();  // saved whole: the files stay
    end_program(ExitCode::kDone);
  }
  send_order(order_state.order_name.c_str());
  field_table_free(table);
  return Step::kAnswered;
}

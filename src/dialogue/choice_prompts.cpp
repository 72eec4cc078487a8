#include "dialogue/choice_prompts.h"

#include <algorithm>
#include <cstring>

#include "common/texts.h"
#include "dialogue/page_text.h"
#include "dialogue/record_reader.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "request/field_table.h"

ChoiceState choices = {};

void reset_choice_state() { choices = {}; }

void choices_hold(std::size_t count) {
  if (choices.choice_flags.size() < count) choices.choice_flags.resize(count, 0);
  if (choices.choice_values.size() < count) choices.choice_values.resize(count);
  if (choices.choice_slots.size() < count) choices.choice_slots.resize(count, kNoSlot);
}

void clear_choice_flags() {
  std::fill(choices.choice_flags.begin(), choices.choice_flags.end(), 0);
}

int lowest_flagged(int count) {
  choices_hold(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (choices.choice_flags[i]) return i;
  return -1;
}

namespace {

// The first number of the range that a page prompt announces: the latest page.
int first_announced(int count) {
  int page_size = count % kChoicePage == 0 ? kChoicePage : count % kChoicePage;
  return count - page_size;
}

// The digits of an answer as a number; nine digits at most, so it always fits.
int answer_value(const char* answer) {
  int v = 0;
  for (; *answer; ++answer) v = v * 10 + (*answer - '0');
  return v;
}

bool accepted_on_page(int v, int count) { return v < count && v >= count - kChoicePage; }

// The two keys a terminal sends for Backspace.
constexpr int kKeyBackspace = 0x7F;
constexpr int kKeyCtrlH = 0x08;

// The prompts' formats are the system's own texts, kept as Shift-JIS bytes in text_list.h, so
// the compiler cannot see them; each takes the arguments given here and nothing else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void print_numbers(const char* format, int first, int last) { console_printf(format, first, last); }
void print_number(const char* format, int number) { console_printf(format, number); }
#pragma GCC diagnostic pop

}  // namespace

namespace {

// The step of a navigation key, either case; kGoOn for any other key.
Step navigation_step(int key) {
  if (key == kKeyEsc) return Step::kEscape;
  if (key == 'b' || key == 'B') return Step::kBack;
  if (key == 'f' || key == 'F') return Step::kForward;
  return Step::kGoOn;
}

}  // namespace

Step read_answer(char* answer) {
  std::size_t len = 0;
  for (;;) {
    int key = console_read_key();
    if (key < 0) fatal_error("%s", kTextInputEnded);
    // Enter: CR from a raw console, LF from a terminal that maps it or from a pipe.
    if (key == '\r' || key == '\n') {
      answer[len] = '\0';
      console_puts("\n");
      return Step::kGoOn;
    }
    if (const Step step = navigation_step(key); step != Step::kGoOn) return step;
    if (key == 'q' || key == 'Q') {
      console_puts("\n");
      end_program(ExitCode::kQuit);
    }
    // On a terminal Backspace takes back the last digit, on the screen too. Through a pipe
    // it is ignored, as every other key is: a letter, a control key, a character beyond
    // ASCII (read whole, kKeyCharacter), an arrow or function key (read whole,
    // kKeySequence). A digit beyond the ninth is dropped unseen: the answer shows what it
    // holds.
    if ((key == kKeyBackspace || key == kKeyCtrlH) && len > 0 && terminal_is_input_tty()) {
      --len;
      console_puts("\b \b");
    }
    if (key >= '0' && key <= '9' && len + 1 < kDigitBufferSize) {
      answer[len++] = static_cast<char>(key);
      console_putc(key);
    }
  }
}

// The prompt with the current choice's label in its brackets.
void show_current_choice(const std::string& label) {
  const std::string format = kTextCurrentChoicePrompt;
  const std::size_t at = format.find("%s");
  console_puts(format.substr(0, at).c_str());
  show_page_text(label, record_reader.utf8);
  console_puts(format.substr(at + 2).c_str());
}

void list_choice_page(int last) {
  choices_hold(static_cast<std::size_t>(last) + 1);
  for (int i = std::max(0, last - (kChoicePage - 1)); i <= last; ++i) {
    std::string work = choices.page_labels[i % kPageSlots];
    bool flagged = choices.choice_flags[i] != 0;
    const char* open = "";
    const char* tail = "";
    const char* close = "";
    std::string after;  // the label after the selection marker, which is shown as `close`
    switch (choices.group_kind) {
      case GroupKind::kRadio: open = flagged ? kMarkRadioOn : kMarkRadioOff; break;
      case GroupKind::kCheckbox: open = flagged ? kMarkCheckOn : kMarkCheckOff; break;
      case GroupKind::kSelect: {
        open = flagged ? kMarkOptionOpenOn : kMarkOptionOpenOff;
        tail = " ";
        std::size_t marker = find_selection_marker(work, record_reader.utf8);
        if (marker != std::string::npos) {
          close = flagged ? kMarkOptionCloseOn : kMarkOptionCloseOff;
          after = work.substr(marker + 2);
          work.resize(marker);
        }
        break;
      }
      default: break;
    }
    console_printf("\n%d %s", i, open);
    show_page_text(work, record_reader.utf8);
    console_puts(close);
    show_page_text(after, record_reader.utf8);
    console_puts(tail);
  }
}

Step ask_single_choice(int count, int* chosen) {
  for (;;) {
    list_choice_page(count - 1);
    print_number(kTextSingleChoicePrompt, count - 1);
    char answer[kDigitBufferSize];
    if (const Step step = read_answer(answer); step != Step::kGoOn) return step;
    if (answer[0] == '\0') {
      console_puts("\n");
      *chosen = lowest_flagged(count);
      return Step::kGoOn;
    }
    int d = answer[0] - '0';  // only the first digit counts
    if (d > count - 1) {
      console_puts(kTextSingleRetry);
      continue;
    }
    clear_choice_flags();
    choices.choice_flags[d] = 1;
  }
}

namespace {

// What a page prompt's answer came to, besides an accepted item number (0 or more).
constexpr int kPageDone = -1;     // Enter alone: the page is answered
constexpr int kPageRefused = -2;  // a number outside the page: the page is asked again

// Reads the answer to a page prompt of a group of `count` items into `*v`, saying what it came
// to. Returns kGoOn, or the navigation step.
Step read_page_answer(int count, int* v) {
  char answer[kDigitBufferSize];
  if (const Step step = read_answer(answer); step != Step::kGoOn) return step;
  if (answer[0] == '\0') {
    console_puts("\n");
    *v = kPageDone;
    return Step::kGoOn;
  }
  *v = answer_value(answer);
  if (!accepted_on_page(*v, count)) {
    console_puts(kTextPageRetry);
    *v = kPageRefused;
  }
  return Step::kGoOn;
}

}  // namespace

Step ask_multiple_page(int count) {
  for (;;) {
    list_choice_page(count - 1);
    print_numbers(kTextMultiplePageHeader, first_announced(count), count - 1);
    console_puts("\r");
    console_puts(kTextNextListPrompt);
    int v = kPageRefused;
    if (const Step step = read_page_answer(count, &v); step != Step::kGoOn) return step;
    if (v == kPageDone) return Step::kGoOn;
    if (v >= 0) choices.choice_flags[v] = choices.choice_flags[v] ? 0 : 1;
  }
}

Step ask_single_page(int count) {
  for (;;) {
    list_choice_page(count - 1);
    print_numbers(kTextSinglePageHeader, first_announced(count), count - 1);
    int previous = lowest_flagged(count);
    console_puts("\r");
    std::size_t marker = find_selection_marker(choices.current_choice_label, record_reader.utf8);
    if (marker != std::string::npos) choices.current_choice_label.resize(marker);
    show_current_choice(choices.current_choice_label);
    int v = kPageRefused;
    if (const Step step = read_page_answer(count, &v); step != Step::kGoOn) return step;
    if (v == kPageDone) return Step::kGoOn;
    if (v < 0) continue;
    if (previous >= 0) choices.choice_flags[previous] = 0;
    choices.choice_flags[v] = 1;
    choices.choice_made = true;
    choices.current_choice_label = choices.page_labels[v % kPageSlots];
  }
}

#include "request/submission_menu.h"

#include <cstring>

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "request/file_error.h"
#include "request/order_files.h"
#include "request/send_view.h"

namespace {

// The menu's choices, as the user types them.
enum MenuChoice { kChoiceSend = 0, kChoiceSave = 1, kChoiceNext = 2, kChoiceQuit = 3 };

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The answer as a decimal number after optional blanks and a sign; anything after the digits
// is ignored, and no digits, or a number outside 0 to 3, is send and view. The value stops
// growing once it is out of range, so a long run of digits cannot overflow.
int menu_choice(const char* answer) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(answer);
  while (is_space(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int value = 0;
  for (; is_digit(*p); ++p)
    if (value <= kChoiceQuit) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  return value < kChoiceSend || value > kChoiceQuit ? kChoiceSend : value;
}

// Reads one answer line; the end of standard input ends the program before anything is written.
void read_answer(char* buffer, std::size_t size) {
  if (console_read_line(buffer, size, true) < 0) fatal_error("%s", kTextInputEnded);
}

// The save prompt: the typed name replaces "__ORDER_", an empty one included. A name too long
// to take its ".bod" and ".hed" suffixes is refused like a name that cannot be created, rather
// than cut to a name that the user did not type.
void read_order_name() {
  show_prompt(kTextSaveNamePrompt);
  read_answer(order_state.order_name, sizeof order_state.order_name);
  if (std::strlen(order_state.order_name) > kMaxOrderName)
    fatal_file_error(kTextCannotCreate, order_state.order_name);
}

}  // namespace

std::uint8_t submission_menu(FieldTable* table, const char* url, std::uint8_t method) {
  reset_order_state();
  console_puts(kTextMenu);
  show_prompt(kTextMenuPrompt);
  char answer[kTextSize];  // a longer line keeps its first 79 characters
  read_answer(answer, sizeof answer);
  int choice = menu_choice(answer);
  if (choice == kChoiceQuit) end_program(255);
  if (choice == kChoiceNext) {
    field_table_free(table);
    return 0;
  }
  if (choice == kChoiceSave) read_order_name();
  write_order_files(table, url, method == 1);
  if (choice == kChoiceSave) end_program(0);
  send_and_view(order_state.order_name);
}

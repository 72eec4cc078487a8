#include "dialogue/submit_buttons.h"

#include "common/limits.h"
#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/record_reader.h"
#include "platform/console.h"
#include "request/convert_value.h"
#include "request/field_table.h"

SubmitState submit = {};

void reset_submit_state() { submit = {}; }

namespace {

// What a button without a label of its own is shown as (a browser's label for it).
constexpr char kDefaultButtonLabel[] = "Submit";

void fill_page_pair(std::size_t slot, const std::string& name, const std::string& value) {
  field_table_fill(&field_table, slot, convert_page_value(name, record_reader.utf8).c_str(),
                   convert_page_value(value, record_reader.utf8).c_str());
}

// The pressed button's pair: name=value, or for an image button the point clicked, which for
// a button pressed without a mouse is 0, 0.
void press(const SubmitButton& button) {
  if (button.slot == kNoSlot) return;
  if (!button.image) {
    fill_page_pair(button.slot, button.name, button.value);
    return;
  }
  const std::string prefix = button.name.empty() ? "" : button.name + ".";
  fill_page_pair(button.slot, prefix + "x", "0");
  fill_page_pair(button.slot + 1, prefix + "y", "0");
}

// Puts button k's label into its page slot.
void load_button_label(std::size_t k) {
  choices.page_labels[k % kPageSlots] = submit.buttons[k].label;
}

// What choose_submit_button gives besides a button's number.
constexpr int kNoButton = -1;      // none pressed
constexpr int kButtonNavigation = -2;  // a navigation key, in choices.nav_key

// Asks which of the form's submit buttons to press, as a radio group of their labels with the
// first one chosen (none when the form's first is disabled): Enter alone presses it, as a
// browser's Enter does.
int choose_submit_button() {
  const int n = static_cast<int>(submit.buttons.size());
  const int page = static_cast<int>(kPageSlots);
  choices_hold(submit.buttons.size());
  clear_choice_flags();
  if (!submit.default_disabled) choices.choice_flags[0] = 1;
  choices.group_kind = 'R';
  console_puts(kTextAskSubmitButton);
  int chosen = kNoButton;
  if (n <= page) {
    for (int k = 0; k < n; ++k) load_button_label(static_cast<std::size_t>(k));
    std::uint8_t item = ask_single_choice(n);
    if (item == kNavigation) chosen = kButtonNavigation;
    else if (item != kNoChoice) chosen = item;
  } else {
    // As a radio group of as many items: each page of ten as it fills, then the rest. The
    // page prompts move the one flag, so exactly one button stays chosen.
    load_button_label(0);
    choices.current_choice_label = submit.default_disabled ? "" : choices.page_labels[0];
    std::uint8_t key = 0;
    for (int k = 1; k < n && key == 0; ++k) {
      load_button_label(static_cast<std::size_t>(k));
      if ((k + 1) % page == 0) key = ask_single_page(k + 1);
    }
    if (key == 0 && n % page != 0) key = ask_single_page(n);
    if (key != 0) {
      choices.nav_key = key;
      chosen = kButtonNavigation;
    }
    for (int i = 0; key == 0 && i < n && chosen < 0; ++i)
      if (choices.choice_flags[i]) chosen = i;
  }
  choices.group_kind = 0;
  return chosen;
}

}  // namespace

void note_disabled_submit_button() {
  if (!submit.met_one) submit.default_disabled = true;
  submit.met_one = true;
}

void remember_submit_button(const std::string& name, const std::string& value,
                            const std::string& label, bool image) {
  submit.met_one = true;
  for (const SubmitButton& button : submit.buttons)
    if (button.name == name && button.value == value && button.image == image) return;
  std::size_t slot = kNoSlot;
  if (image) {
    slot = field_table_keep_slot(&field_table);
    field_table_keep_slot(&field_table);
  } else if (!name.empty()) {
    slot = field_table_keep_slot(&field_table);
  }
  const std::string& shown = !label.empty() ? label : !name.empty() ? name : kDefaultButtonLabel;
  submit.buttons.push_back({name, value, shown, image, slot});
}

std::uint8_t add_submit_pair() {
  if (submit.buttons.empty()) return 0;
  int k = 0;
  if (submit.buttons.size() >= 2 || submit.default_disabled) {
    k = choose_submit_button();
    if (k == kButtonNavigation) return choices.nav_key;
  }
  if (k != kNoButton) press(submit.buttons[static_cast<std::size_t>(k)]);
  return 0;
}

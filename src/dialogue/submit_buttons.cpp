#include "dialogue/submit_buttons.h"

#include "common/limits.h"
#include "common/texts.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/page_pairs.h"
#include "platform/console.h"
#include "request/field_table.h"

SubmitState submit = {};

void reset_submit_state() { submit = {}; }

namespace {

// What a button without a label of its own is shown as (a browser's label for it).
constexpr char kDefaultButtonLabel[] = "Submit";

// The pressed button's pair: name=value, or for an image button the point clicked, which for
// a button pressed without a mouse is 0, 0.
void press(const SubmitButton& button) {
  if (button.slot == kNoSlot) return;
  if (!button.image) {
    put_page_pair(&field_table, button.slot, button.name, button.value, FromPage::kBoth);
    return;
  }
  const std::string prefix = button.name.empty() ? "" : button.name + ".";
  put_page_pair(&field_table, button.slot, prefix + "x", "0", FromPage::kBoth);
  put_page_pair(&field_table, button.slot + 1, prefix + "y", "0", FromPage::kBoth);
}

// Puts button k's label into its page slot.
void load_button_label(std::size_t k) {
  choices.page_labels[k % kPageSlots] = submit.buttons[k].label;
}

// What choose_submit_button gives for no button pressed.
constexpr int kNoButton = -1;

// Asks which of the form's submit buttons to press, as a radio group of their labels with the
// first one chosen (none when the form's first is disabled): Enter alone presses it, as a
// browser's Enter does. Returns kGoOn with the button's number (or kNoButton) in `*chosen`,
// or the navigation step.
Step choose_submit_button(int* chosen) {
  const int n = static_cast<int>(submit.buttons.size());
  const int page = static_cast<int>(kPageSlots);
  choices_hold(submit.buttons.size());
  clear_choice_flags();
  if (!submit.default_disabled) choices.choice_flags[0] = 1;
  choices.group_kind = GroupKind::kRadio;
  console_puts(kTextAskSubmitButton);
  *chosen = kNoButton;
  Step step = Step::kGoOn;
  if (n <= page) {
    for (int k = 0; k < n; ++k) load_button_label(static_cast<std::size_t>(k));
    step = ask_single_choice(n, chosen);
  } else {
    // As a radio group of as many items: each page of ten as it fills, then the rest. The
    // page prompts move the one flag, so exactly one button stays chosen.
    load_button_label(0);
    choices.current_choice_label = submit.default_disabled ? "" : choices.page_labels[0];
    for (int k = 1; k < n && step == Step::kGoOn; ++k) {
      load_button_label(static_cast<std::size_t>(k));
      if ((k + 1) % page == 0) step = ask_single_page(k + 1);
    }
    if (step == Step::kGoOn && n % page != 0) step = ask_single_page(n);
    if (step == Step::kGoOn) *chosen = lowest_flagged(n);
  }
  choices.group_kind = GroupKind::kNone;
  return step;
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

Step add_submit_pair() {
  if (submit.buttons.empty()) return Step::kGoOn;
  int k = 0;
  if (submit.buttons.size() >= 2 || submit.default_disabled) {
    if (const Step step = choose_submit_button(&k); step != Step::kGoOn) return step;
  }
  if (k != kNoButton) press(submit.buttons[static_cast<std::size_t>(k)]);
  return Step::kGoOn;
}

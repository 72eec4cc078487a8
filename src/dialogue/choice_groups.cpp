#include "dialogue/choice_groups.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/form_format.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/input_strings.h"
#include "dialogue/page_pairs.h"
#include "dialogue/record_reader.h"
#include "request/convert_value.h"
#include "request/field_table.h"

namespace {

// The selection marker at the end of an option's label; the listing makes it the bracket.
constexpr char kSelectionMarker[] = "@?";

int item_count() { return static_cast<int>(choices.group_state & kGroupCountMask); }

// Adds the pair of item `item` (or, for every flagged item, of each) under the group's name.
void add_chosen_pairs(bool every_flagged, int item) {
  std::string name;  // converted once, when the first pair is added
  bool named = false;
  const int count = item_count();
  choices_hold(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    bool chosen = every_flagged ? choices.choice_flags[i] != 0 : i == item;
    if (!chosen) continue;
    if (!named) name = convert_page_value(choices.group_name, record_reader.utf8);
    named = true;
    put_page_pair(&field_table, choices.choice_slots[i], name, choices.choice_values[i],
                  FromPage::kValue);
  }
}

// An option's text, for its label and (without a value attribute) its value: as a browser
// takes it, without the blanks and line breaks around it, each stretch of them inside one
// blank. Markup that writes each option on an indented line of its own thus loses the
// indent. No Shift-JIS trail byte is a blank, so the bytes dropped are whole characters.
void trim_option_text(std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  text.swap(out);
}

// The page's last choice in the rest of a single-choice group, read ahead from the records
// after its first page (the reader comes back where it stood), so that every page shows what
// will be sent: a later checked radio button or selected option takes the choice from those
// before it. Sets later_choice (-1 when the rest chooses nothing), its label and whether it is
// sent (a disabled option that says selected chooses, and sends, nothing). `next_item` is the
// number of the group's next item. A select's options run up to its first record that is no
// option. A radio group (`radio_name`) runs over the radio buttons of its name, past the
// records that do not end it (hidden fields, buttons, disabled fields, fields without a name),
// up to what ends it (a break, a named text field, a select, a named radio button or checkbox
// of another name or any checkbox, an owner record).
void find_later_choice(const std::string* radio_name, int next_item) {
  choices.later_choice = -1;
  const ReplayMark mark = mark_replay();
  int item = next_item;
  RecordHead head;
  std::string name, value, text;
  while (skip_to_next_record(&head)) {
    const bool disabled = (head.flags & kFlagDisabled) != 0;
    bool chosen;
    if (!radio_name) {
      if (head.kind != kKindOption) break;
      chosen = (head.flags & kFlagSelected) != 0;
      if (disabled) {
        if (chosen) {
          choices.later_choice = item;
          choices.later_choice_sends = false;
          choices.later_choice_label.clear();
        }
        continue;
      }
      read_option_strings(value, text);
      trim_option_text(text);
    } else {
      if (head.kind != kKindInput) break;
      if (disabled) continue;
      const bool choice = head.subtype == kTypeRadio || head.subtype == kTypeCheckbox;
      read_input_strings(name, value, text);
      const bool asked = choice || head.subtype == kTypeText || head.subtype == kTypePassword;
      if (!asked || name.empty()) continue;
      if (head.subtype != kTypeRadio || name != *radio_name) break;
      cut_at_line_end(text);
      chosen = (head.flags & kFlagChecked) != 0;
    }
    if (chosen) {
      choices.later_choice = item;
      choices.later_choice_sends = true;
      choices.later_choice_label = text;
    }
    ++item;
  }
  return_to_mark(mark);
}

// A page of a single-choice group is asked with the choice that will be sent: while the
// page's last choice lies further on and the user has chosen none, no item before it is
// chosen.
void show_later_choice(int count) {
  if (choices.choice_made || choices.later_choice < count) return;
  choices_hold(static_cast<std::size_t>(count));
  std::fill(choices.choice_flags.begin(), choices.choice_flags.begin() + count, 0);
  choices.current_choice_label =
      choices.later_choice_sends ? choices.later_choice_label : std::string();
}

// A single-choice group begins: nothing chosen by the user, nothing read ahead.
void begin_single_choice() {
  choices.choice_made = false;
  choices.later_choice = -1;
  choices.later_choice_sends = false;
  choices.later_choice_label.clear();
}

// Stores item k of the pending group: its value, its flag and its label, and keeps the slot
// of its pair here, at its place among the form's pairs.
void store_item(int k, const std::string& value, bool flag, const std::string& label) {
  choices_hold(static_cast<std::size_t>(k) + 1);
  choices.choice_slots[k] = field_table_keep_slot(&field_table);
  choices.choice_values[k] = value;
  choices.choice_flags[k] = flag ? 1 : 0;
  choices.page_labels[k % kPageSlots] = label;
}

// A radio button or checkbox without a name is no control a browser sends: it is not asked,
// adds nothing, and leaves a pending group pending, as the other fields without a name do. A
// browser groups radio buttons by name alone, so a nameless one between two of one name
// splits nothing; ending the group there would ask and send that name twice (a disabled one
// is passed over before it gets here). Of radio buttons that say checked the last is the one
// checked, unless the user has chosen one on an earlier page of the group.
Step add_choice_item(const RecordHead& head, bool checkbox) {
  std::string name, value, label;
  read_input_strings(name, value, label);
  if (name.empty()) return Step::kGoOn;
  cut_at_line_end(label);
  if (choices.group_state != 0 && choices.group_name != name) {
    if (const Step step = commit_group(); step != Step::kGoOn) return step;
  }
  if (const Step step = ask_if_page_full(choices.group_state); step != Step::kGoOn) return step;
  const int k = item_count();
  choices.group_kind = checkbox ? GroupKind::kCheckbox : GroupKind::kRadio;
  choices.group_name = name;
  if (k == 0) begin_single_choice();
  const bool flag = (head.flags & kFlagChecked) != 0 && (checkbox || !choices.choice_made);
  if (!checkbox && flag) clear_choice_flags();
  store_item(k, value, flag, label);
  if (!checkbox) {
    if (k == 0) choices.current_choice_label.clear();
    if (flag) choices.current_choice_label = label;
    if (k + 1 == kPageSlots) find_later_choice(&name, k + 1);
  }
  choices.group_state = static_cast<std::uint32_t>(k + 1) | (checkbox ? kGroupMultiple : 0);
  return Step::kGoOn;
}

}  // namespace

void cut_at_line_end(std::string& text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
}

Step add_checkbox_item(const RecordHead& head) { return add_choice_item(head, true); }

Step add_radio_item(const RecordHead& head) { return add_choice_item(head, false); }

Step start_select(const RecordHead& head) {
  if (choices.group_state != 0) {
    if (const Step step = commit_group(); step != Step::kGoOn) return step;
  }
  choices.select_multiple = head.flags & kFlagMultiple ? kGroupMultiple : 0;
  choices.select_list_box = (head.flags & (kFlagMultiple | kFlagListBox)) != 0;
  choices.select_disabled = (head.flags & kFlagDisabled) != 0;
  choices.select_chosen = false;
  begin_single_choice();
  std::string text;
  choices.group_name.clear();
  for (unsigned char tag; (tag = read_record_string(text)) != 0;)
    if (tag == kStringName) choices.group_name = text;
  choices.group_state = 0;
  return Step::kGoOn;
}

// A select without multiple chooses its last option that says selected, a disabled one too
// (which then sends nothing); without one a drop-down list chooses its first option that is
// not disabled, a list box none. A multiple select chooses every option that says selected.
// A disabled option is neither listed nor sent. A choice the user made on an earlier page of
// a single select stands against what the page says of the options after it.
Step add_option_item(const RecordHead& head) {
  if (choices.select_disabled) return Step::kGoOn;
  const bool single = choices.select_multiple == 0;
  const bool disabled = (head.flags & kFlagDisabled) != 0;
  std::string value, label;
  if (!disabled) {
    choices.group_kind = GroupKind::kSelect;
    bool value_is_label = read_option_strings(value, label);
    trim_option_text(label);
    if (value_is_label) value = label;  // one text: trimmed together
    if (const Step step = ask_if_page_full(choices.group_state); step != Step::kGoOn) return step;
  }
  bool selected = (head.flags & kFlagSelected) != 0 && !(single && choices.choice_made);
  if (single && selected) {
    clear_choice_flags();
    choices.current_choice_label.clear();
    choices.select_chosen = true;
  }
  if (disabled) return Step::kGoOn;
  choices.group_kind = GroupKind::kSelect;
  const int k = item_count();
  store_item(k, value, false, label + kSelectionMarker);
  if (k == 0 && !choices.select_chosen) choices.current_choice_label.clear();
  if (k == 0 && single && !choices.select_list_box && !choices.select_chosen) selected = true;
  choices.choice_flags[k] = selected ? 1 : 0;
  if (selected) choices.current_choice_label = label;
  if (single && k + 1 == kPageSlots) find_later_choice(nullptr, k + 1);
  choices.group_state = (choices.group_state + 1) | choices.select_multiple;
  return Step::kGoOn;
}

Step end_group_at_break(const RecordHead&) {
  return choices.group_state != 0 ? commit_group() : Step::kGoOn;
}

// A page of ten is asked once the group is known to go on past it: by now the page text after
// its tenth item has been read into that item's label, and the new item, not yet stored, has
// not taken the first item's label slot. A group that ends with a full page has it asked by
// the commit instead, so a group of exactly ten is one short list with its default.
Step ask_if_page_full(std::uint32_t state) {
  int n = static_cast<int>(state & kGroupCountMask);
  if (n == 0 || n % kChoicePage != 0) return Step::kGoOn;
  if (state & kGroupMultiple) return ask_multiple_page(n);
  show_later_choice(n);
  return ask_single_page(n);
}

// The last page, full or not, has not been asked yet: the group's end is when it is.
Step commit_group() {
  int n = item_count();
  if (choices.group_state & kGroupMultiple) {
    if (const Step step = ask_multiple_page(n); step != Step::kGoOn) return step;
    add_chosen_pairs(true, -1);
  } else if (n > kChoicePage) {
    if (const Step step = ask_single_page(n); step != Step::kGoOn) return step;
    int chosen = lowest_flagged(n);
    if (chosen >= 0) add_chosen_pairs(false, chosen);
  } else if (n > 0) {
    int chosen = -1;
    if (const Step step = ask_single_choice(n, &chosen); step != Step::kGoOn) return step;
    if (chosen >= 0) add_chosen_pairs(false, chosen);
  }
  choices.group_state = 0;
  choices.group_name.clear();
  choices.group_kind = GroupKind::kNone;
  return Step::kGoOn;
}

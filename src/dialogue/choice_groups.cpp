#include "dialogue/choice_groups.h"

#include <cstring>
#include <string>

#include "dialogue/choice_prompts.h"
#include "dialogue/input_strings.h"
#include "common/form_format.h"
#include "dialogue/record_reader.h"
#include "request/convert_value.h"
#include "request/field_table.h"

namespace {

// The selection marker at the end of an option's label; the listing makes it the bracket.
constexpr char kSelectionMarker[] = "@?";

int item_count() { return static_cast<int>(choices.group_state & kGroupCountMask); }

// Puts item k's pair into the slot kept for it where it stands in the form.
void add_pair(int k, const std::string& name, const std::string& value) {
  field_table_fill(&field_table, choices.choice_slots[k], name.c_str(),
                   convert_page_value(value).c_str());
}

// Adds the pair of item `item` (or, for every flagged item, of each) under the group's name.
void add_chosen_pairs(bool every_flagged, int item) {
  std::string name;  // converted once, when the first pair is added
  bool named = false;
  const int count = item_count();
  choices_hold(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    bool chosen = every_flagged ? choices.choice_flags[i] != 0 : i == item;
    if (!chosen) continue;
    if (!named) name = convert_page_value(choices.group_name);
    named = true;
    add_pair(i, name, choices.choice_values[i]);
  }
}

int lowest_flagged(int count) {
  choices_hold(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (choices.choice_flags[i]) return i;
  return -1;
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
// is passed over before it gets here). Of radio buttons that say checked the last is the one checked.
std::uint8_t add_choice_item(const RecordHead& head, bool checkbox) {
  const bool flag = (head.flags & kFlagChecked) != 0;
  std::string name, value, label;
  read_input_strings(name, value, label);
  if (name.empty()) return 0;
  cut_at_line_end(label);
  if (choices.group_state != 0 && choices.group_name != name) {
    std::uint8_t key = commit_group();
    if (key) return key;
  }
  if (std::uint8_t key = ask_if_page_full(choices.group_state)) return key;
  const int k = item_count();
  choices.group_kind = checkbox ? 'C' : 'R';
  choices.group_name = name;
  if (!checkbox && flag) clear_choice_flags();
  store_item(k, value, flag, label);
  if (!checkbox) {
    if (k == 0) choices.current_choice_label.clear();
    if (flag) choices.current_choice_label = label;
  }
  choices.group_state = static_cast<std::uint32_t>(k + 1) | (checkbox ? kGroupMultiple : 0);
  return 0;
}

}  // namespace

void cut_at_line_end(std::string& text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
}

namespace {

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

}  // namespace

std::uint8_t add_checkbox_item(const RecordHead& head) { return add_choice_item(head, true); }

std::uint8_t add_radio_item(const RecordHead& head) { return add_choice_item(head, false); }

std::uint8_t start_select(const RecordHead& head) {
  if (choices.group_state != 0) {
    std::uint8_t key = commit_group();
    if (key) return key;
  }
  choices.select_multiple = head.flags & kFlagMultiple ? kGroupMultiple : 0;
  choices.select_list_box = (head.flags & (kFlagMultiple | kFlagListBox)) != 0;
  choices.select_disabled = (head.flags & kFlagDisabled) != 0;
  choices.select_chosen = false;
  std::string text;
  choices.group_name.clear();
  for (unsigned char tag; (tag = read_record_string(text)) != 0;)
    if (tag == kStringName) choices.group_name = text;
  choices.group_state = 0;
  return 0;
}

// A select without multiple chooses its last option that says selected, a disabled one too
// (which then sends nothing); without one a drop-down list chooses its first option that is
// not disabled, a list box none. A disabled option is neither listed nor sent.
std::uint8_t add_option_item(const RecordHead& head) {
  if (choices.select_disabled) return 0;
  const bool single = choices.select_multiple == 0;
  bool selected = (head.flags & kFlagSelected) != 0;
  if (single && selected) {
    clear_choice_flags();
    choices.current_choice_label.clear();
    choices.select_chosen = true;
  }
  if (head.flags & kFlagDisabled) return 0;
  choices.group_kind = 'S';
  std::string value, label;
  bool value_is_label = read_option_strings(value, label);
  trim_option_text(label);
  if (value_is_label) value = label;  // one text: trimmed together
  if (std::uint8_t key = ask_if_page_full(choices.group_state)) return key;
  choices.group_kind = 'S';
  const int k = item_count();
  store_item(k, value, false, label + kSelectionMarker);
  if (k == 0 && !choices.select_chosen) choices.current_choice_label.clear();
  if (k == 0 && single && !choices.select_list_box && !choices.select_chosen) selected = true;
  choices.choice_flags[k] = selected ? 1 : 0;
  if (selected) choices.current_choice_label = label;
  choices.group_state = (choices.group_state + 1) | choices.select_multiple;
  return 0;
}

std::uint8_t end_group_at_break(const RecordHead&) {
  return choices.group_state != 0 ? commit_group() : 0;
}

// A page of ten is asked once the group is known to go on past it: by now the page text after
// its tenth item has been read into that item's label, and the new item, not yet stored, has
// not taken the first item's label slot. A group that ends with a full page has it asked by
// the commit instead, so a group of exactly ten is one short list with its default.
std::uint8_t ask_if_page_full(std::uint32_t state) {
  int n = static_cast<int>(state & kGroupCountMask);
  if (n == 0 || n % 10 != 0) return 0;
  return state & kGroupMultiple ? ask_multiple_page(n) : ask_single_page(n);
}

// The last page, full or not, has not been asked yet: the group's end is when it is.
std::uint8_t commit_group() {
  int n = item_count();
  if (choices.group_state & kGroupMultiple) {
    std::uint8_t key = ask_multiple_page(n);
    if (key) return key;
    add_chosen_pairs(true, -1);
  } else if (n > 10) {
    std::uint8_t key = ask_single_page(n);
    if (key) return key;
    int chosen = lowest_flagged(n);
    if (chosen >= 0) add_chosen_pairs(false, chosen);
  } else if (n > 0) {
    std::uint8_t chosen = ask_single_choice(n);
    if (chosen == kNavigation) return choices.nav_key;
    if (chosen != kNoChoice) add_chosen_pairs(false, chosen);
  }
  choices.group_state = 0;
  choices.group_name.clear();
  choices.group_kind = 0;
  return 0;
}

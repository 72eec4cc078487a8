#include "dialogue/choice_groups.h"

#include <cstdlib>
#include <cstring>

#include "dialogue/choice_prompts.h"
#include "dialogue/form_playback.h"
#include "dialogue/input_strings.h"
#include "dialogue/page_text.h"
#include "request/convert_value.h"
#include "request/field_table.h"

namespace {

// The selection marker at the end of an option's label; the listing makes it the bracket.
constexpr char kSelectionMarker[] = "@?";
// make_room: the item does not fit and is dropped.
constexpr std::uint8_t kDropItem = 1;

std::uint8_t item_count() { return choices.group_state & kGroupCountMask; }

// The tables hold kMaxGroupItems items. One more item of a multiple choice (a checkbox, an
// option of a multiple select) ends the full group, whose pairs are complete as they are, and
// starts a new group of the same name. One more of a single choice is dropped: a second group
// of the name would send the name twice. Returns 0 when the item can be stored, kDropItem, or
// the navigation key pressed at the commit.
std::uint8_t make_room(bool multiple) {
  if (choices.group_state == 0 || item_count() < kMaxGroupItems) return 0;
  if (!multiple) return kDropItem;
  return commit_group();
}

void add_pair(const char* name, const char* value) {
  char* value_sent = convert_page_value(value);
  field_table_add(&field_table, name, value_sent);
  std::free(value_sent);
}

// Adds the pair of item `item` (or, for every flagged item, of each) under the group's name.
void add_chosen_pairs(bool every_flagged, int item) {
  char* name = nullptr;  // converted once, when the first pair is added
  int count = item_count();
  for (int i = 0; i < count; ++i) {
    bool chosen = every_flagged ? choices.choice_flags[i] != 0 : i == item;
    if (!chosen) continue;
    if (!name) name = convert_page_value(choices.group_name);
    add_pair(name, choices.choice_values[i]);
  }
  std::free(name);
}

int lowest_flagged(int count) {
  for (int i = 0; i < count; ++i)
    if (choices.choice_flags[i]) return i;
  return -1;
}

// An option's text, for its label and (without a value attribute) its value: the line it
// begins on, without the blanks and line break around it. Markup that writes each option on
// an indented line of its own begins the text with a line break, which would otherwise cut
// it to nothing; a browser leaves those blanks out as well. No Shift-JIS trail byte is a
// blank, so the trimmed bytes are whole characters.
void trim_option_text(char* text) {
  std::size_t start = std::strspn(text, " \r\n");
  std::memmove(text, text + start, std::strlen(text + start) + 1);
  cut_at_line_end(text);
  std::size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
}

// The first item that the rest of a single-choice group checks or selects, read ahead from the
// records after its first item (the replay comes back where it stood), so that the group's
// first page shows it as the current choice: its number (1 or more) and its label, or -1. A
// select's options run up to its first record that is no option. A radio group (`radio_name`)
// runs over the radio buttons of its name, past the records that do not end it (hidden fields,
// buttons, fields without a name), up to what ends it (a break, a named text field, a select,
// a named radio button or checkbox of another name or any checkbox).
int find_later_choice(const char* radio_name, char* label) {
  ReplayMark mark = mark_replay();
  int item = 0;
  int found = -1;
  std::uint8_t header[3];
  while (found < 0 && skip_to_next_record(header) && item + 1 < static_cast<int>(kMaxGroupItems)) {
    const std::uint8_t kind = header[0], subtype = header[1], flag = header[2];
    char name[kTextSize], value[kTextSize], text[kTextSize];
    if (!radio_name) {
      if (kind != kKindOption) break;
      read_option_strings(value, text);
      trim_option_text(text);
    } else {
      if (kind != kKindInput) break;
      const bool choice = subtype == 'a' || subtype == 'c';
      read_input_strings(name, value, text, choice);
      const bool asked = choice || subtype == 't' || subtype == 'p';
      if (!asked || name[0] == '\0') continue;
      if (subtype != 'a' || std::strcmp(name, radio_name) != 0) break;
      cut_at_line_end(text);
    }
    ++item;
    if (flag) {
      found = item;
      copy_text(label, kTextSize, text);
    }
  }
  return_to_mark(mark);
  return found;
}

// Checkbox and radio items: the item joins the pending group when the names agree, else the
// pending group is committed first. Returns 0, a navigation key, or kDropItem.
std::uint8_t start_choice_item(const char* name, bool multiple) {
  if (choices.group_state != 0 && std::strcmp(choices.group_name, name) != 0) {
    std::uint8_t key = commit_group();
    if (key) return key;
  }
  return make_room(multiple);
}

// A radio button or checkbox without a name is no control a browser sends: it is not asked,
// adds nothing, and leaves a pending group pending, as the other fields without a name do. A
// browser groups radio buttons by name alone, so a nameless one between two of one name
// splits nothing; ending the group there would ask and send that name twice.
std::uint8_t add_choice_item(std::uint8_t flag, bool checkbox) {
  char name[kTextSize], value[kTextSize], label[kTextSize];
  read_input_strings(name, value, label, true);
  if (name[0] == '\0') return 0;
  cut_at_line_end(label);
  std::uint8_t room = start_choice_item(name, checkbox);
  if (room == kDropItem) return 0;
  if (room) return room;
  if (std::uint8_t key = ask_if_page_full(choices.group_state)) return key;
  int k = item_count();
  choices.group_kind = checkbox ? 'C' : 'R';
  copy_text(choices.group_name, kTextSize, name);
  copy_text(choices.choice_values[k], kTextSize, value);
  copy_text(choices.page_labels[k % kPageSlots], kTextSize, label);
  if (checkbox) {
    choices.choice_flags[k] = flag ? 1 : 0;
  } else {
    // One radio button of the group is chosen: the first checked, or what a page chose.
    if (k == 0) {
      choices.current_choice_label[0] = '\0';
      if (!flag) find_later_choice(name, choices.current_choice_label);
    }
    bool chosen = flag && lowest_flagged(k) < 0;
    choices.choice_flags[k] = chosen ? 1 : 0;
    if (chosen) copy_text(choices.current_choice_label, kTextSize, label);
  }
  choices.group_state = static_cast<std::uint8_t>((k + 1) | (checkbox ? kGroupMultiple : 0));
  return 0;
}

}  // namespace

void cut_at_line_end(char* text) { text[std::strcspn(text, "\r\n")] = '\0'; }

std::uint8_t add_checkbox_item(std::uint8_t, std::uint8_t, std::uint8_t flag) {
  return add_choice_item(flag, true);
}

std::uint8_t add_radio_item(std::uint8_t, std::uint8_t, std::uint8_t flag) {
  return add_choice_item(flag, false);
}

std::uint8_t start_select(std::uint8_t, std::uint8_t, std::uint8_t flag) {
  if (choices.group_state != 0) {
    std::uint8_t key = commit_group();
    if (key) return key;
  }
  choices.select_multiple = flag ? kGroupMultiple : 0;
  char name[kTextSize];
  read_record_string(name);
  copy_text(choices.group_name, kTextSize, name);
  choices.group_state = 0;
  return 0;
}

std::uint8_t add_option_item(std::uint8_t, std::uint8_t, std::uint8_t flag) {
  choices.group_kind = 'S';
  char value[kTextSize], label[kTextSize];
  bool value_is_label = read_option_strings(value, label);
  trim_option_text(label);
  if (value_is_label) copy_text(value, kTextSize, label);  // one text: trimmed together
  // A full multiple select goes on as a new group of the same select.
  char select_name[kTextSize];
  copy_text(select_name, kTextSize, choices.group_name);
  std::uint8_t room = make_room(choices.select_multiple != 0);
  if (room == kDropItem) return 0;
  if (room) return room;
  if (std::uint8_t key = ask_if_page_full(choices.group_state)) return key;
  copy_text(choices.group_name, kTextSize, select_name);
  choices.group_kind = 'S';
  int k = item_count();
  copy_text(choices.choice_values[k], kTextSize, value);
  // The label keeps room for the marker, cut on a character boundary.
  char* slot = choices.page_labels[k % kPageSlots];
  sjis_copy(slot, kTextSize - 2, label);
  std::strcat(slot, kSelectionMarker);
  bool selected = flag != 0;
  if (choices.select_multiple) {
    if (selected && choices.choice_flags[0]) choices.choice_flags[0] = 0;  // a later selected option wins
  } else if (k == 0) {
    // One option is chosen: the first selected, or what a page chose; the first option when
    // none is selected. A later selected option is read ahead, for the first page to show.
    choices.current_choice_label[0] = '\0';
    char later[kTextSize];
    if (!selected && find_later_choice(nullptr, later) < 0) selected = true;
    if (!selected) sjis_copy(choices.current_choice_label, kTextSize - 2, later);
  } else if (lowest_flagged(k) >= 0) {
    selected = false;  // chosen already
  }
  choices.choice_flags[k] = selected ? 1 : 0;
  if (selected) sjis_copy(choices.current_choice_label, kTextSize - 2, label);
  choices.group_state = static_cast<std::uint8_t>((choices.group_state + 1) | choices.select_multiple);
  return 0;
}

std::uint8_t end_group_at_break(std::uint8_t, std::uint8_t, std::uint8_t) {
  return choices.group_state != 0 ? commit_group() : 0;
}

// A page of ten is asked once the group is known to go on past it: by now the page text after
// its tenth item has been read into that item's label, and the new item, not yet stored, has
// not taken the first item's label slot. A group that ends with a full page has it asked by
// the commit instead, so a group of exactly ten is one short list with its default.
std::uint8_t ask_if_page_full(std::uint8_t state) {
  int n = state & kGroupCountMask;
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
    add_chosen_pairs(false, chosen);
  }
  choices.group_state = 0;
  choices.group_name[0] = '\0';
  choices.group_kind = 0;
  return 0;
}

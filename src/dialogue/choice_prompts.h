// The choice data of the pending choice group, the key reader of the choice prompts, the
// listing of one page of choices, and the three prompts built on them. Owns the choice data
// (choices); reads keys from standard input, writes standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/limits.h"
#include "common/step.h"

// The top bit of group_state: the pending group allows several choices.
inline constexpr std::uint32_t kGroupMultiple = 0x80000000u;
// The other bits of group_state: the items gathered so far.
inline constexpr std::uint32_t kGroupCountMask = 0x7FFFFFFFu;
// The key that leaves the form (Step::kEscape).
inline constexpr int kKeyEsc = 27;
// The items one page of a long group lists and asks at once.
inline constexpr int kChoicePage = static_cast<int>(kPageSlots);

// What the pending group's items are, for their marks in the listing.
enum class GroupKind : std::uint8_t {
  kNone = 0,        // no group is pending
  kRadio = 'R',     // radio buttons (and the kanji-code question, the submit buttons)
  kCheckbox = 'C',  // checkboxes
  kSelect = 'S',    // the options of a select
};

// The choice data: the pending group and the choices being asked. A group holds any number of
// items; its texts are whole.
struct ChoiceState {
  // The pending group.
  std::uint32_t group_state;               // 0: none; else kGroupMultiple and the count
  std::string group_name;                  // the name its items share
  std::vector<std::string> choice_values;  // value of item k (at least count entries)
  std::vector<std::size_t> choice_slots;   // item k's slot in field_table, where its pair
                                           // goes when it is chosen (at least count entries)
  std::uint32_t select_multiple;           // kGroupMultiple in a multiple select
  bool select_list_box;                    // the select is a list box: nothing is chosen
                                           // unless an option says selected
  bool select_disabled;                    // the select is disabled: its options are passed over
  bool select_chosen;                      // a single select has met an option that says
                                           // selected: no first option is chosen for it
  bool choice_made;                        // single choice: the user chose an item on one of
                                           // its pages; what the page says of later items
                                           // no longer counts
  int later_choice;                        // single choice past its first page: the item the
                                           // page's last checked or selected control is (or
                                           // stands before, for a disabled option), -1 for
                                           // none; read ahead when the first page fills
  bool later_choice_sends;                 // that control is sent (no disabled option)
  std::string later_choice_label;          // and its label
  // The choices being asked.
  std::string page_labels[kPageSlots];     // label of item k in slot k % 10
  std::vector<std::uint8_t> choice_flags;  // item k: 1 checked/selected, 0 not (at least
                                           // count entries)
  GroupKind group_kind;                    // what the items are, kNone for none
  std::string current_choice_label;        // single choice: its label
};
extern ChoiceState choices;

// Puts the choice data back as at start-up: no group pending, every text and flag empty.
void reset_choice_state();

// Makes room for the flags and values of `count` items (new ones 0 and empty).
void choices_hold(std::size_t count);
// Clears the flag of every item.
void clear_choice_flags();
// The lowest-numbered flagged item among the first `count`, or -1.
int lowest_flagged(int count);

// Reads digits until Enter (kGoOn, `answer` holding up to nine digits) or a navigation key
// (kBack, kForward, kEscape). Ends the program for 'q' or 'Q' (ExitCode::kQuit).
// `answer` has kDigitBufferSize bytes.
Step read_answer(char* answer);

// Prints the items from max(0, last - 9) to `last`, one line each.
void list_choice_page(int last);

// One choice among `count` items (1 to 10), Enter alone taking the flagged one. Returns kGoOn
// with the item number in `*chosen` (-1 for Enter alone with no item flagged: none is chosen),
// or the navigation step.
Step ask_single_choice(int count, int* chosen);

// Toggles items of the latest page of a multiple-choice group of `count` items. Returns kGoOn
// for Enter alone, else the navigation step.
Step ask_multiple_page(int count);

// Chooses one of the last ten of `count` items (10 or more) of a single-choice group.
// Returns kGoOn for Enter alone, else the navigation step.
Step ask_single_page(int count);

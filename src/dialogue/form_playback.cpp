#include "dialogue/form_playback.h"

#include <cstdlib>
#include <string>

#include "common/form_format.h"
#include "common/limits.h"
#include "common/texts.h"
#include "dialogue/choice_groups.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_header.h"
#include "dialogue/input_fields.h"
#include "dialogue/page_text.h"
#include "dialogue/record_reader.h"
#include "dialogue/submit_buttons.h"
#include "platform/console.h"
#include "request/field_table.h"
#include "request/form_target.h"
#include "request/submission_menu.h"

ReplayState replay = {};

namespace {

Step dispatch_record(const RecordHead& head) {
  switch (head.kind) {
    case kKindFormHeader: return play_form_header(head);
    case kKindBreak: return end_group_at_break(head);
    case kKindInput: return play_input_record(head);
    case kKindSelect: return start_select(head);
    case kKindOption: return add_option_item(head);
    default:
      // A kind this reader does not know: its strings are passed over.
      console_puts(kTextUnknownRecord);
      return Step::kGoOn;
  }
}

// While a choice group is pending, visible page text goes into the label of its latest item.
std::string* latest_label() {
  const std::uint32_t count = choices.group_state & kGroupCountMask;
  if (choices.group_kind == GroupKind::kNone || count == 0) return nullptr;
  return &choices.page_labels[(count - 1) % kPageSlots];
}

// The id by which fields outside form `form_number` name it: the first form of an id has it.
std::string owning_id(int form_number) {
  std::string id = form_id_of(form_number);
  for (int m = 1; m < form_number && !id.empty(); ++m)
    if (form_id_of(m) == id) id.clear();
  return id;
}

// An owner record of the pair of foreign controls: whether the controls after it are this
// form's, and stand before it (`after` false) or after it.
bool owner_takes(int form_number, bool after) {
  std::string owner, text;
  unsigned long long forms_before = 0;
  for (unsigned char tag; (tag = read_record_string(text)) != 0;) {
    if (tag == kStringOwner) owner = text;
    if (tag == kStringFormsBefore) forms_before = std::strtoull(text.c_str(), nullptr, 10);
  }
  const bool before = forms_before < static_cast<unsigned long long>(form_number);
  return owner == replay.owner_id && before != after;
}

// Plays the fields that name the form by its id but stand outside it, before it or after it,
// as its own, their page text unshown: the form's files wait meanwhile. Returns kGoOn or a
// navigation step.
Step play_foreign_controls(int form_number, bool after) {
  if (replay.owner_id.empty()) return Step::kGoOn;
  const RecordReader form = record_reader;
  record_reader = {};
  Step result = Step::kGoOn;
  if (open_foreign_controls()) {
    bool taking = false;
    RecordHead head;
    while (result == Step::kGoOn && skip_to_next_record(&head)) {
      if (head.kind == kKindOwner) {
        taking = owner_takes(form_number, after);
      } else if (taking) {
        result = dispatch_record(head);
      }
      if (result == Step::kGoOn) skip_record_rest();
    }
    close_replay_files();
  }
  record_reader = form;
  return result;
}

}  // namespace

void reset_replay_state() {
  reset_record_reader();
  reset_submit_state();
  replay = {};
}

// Visible characters go to the latest item's label while it holds less than kMaxString bytes,
// else to the screen; once one did not go there, the rest of this text goes to the screen, in
// its order: the text is shown whole either way. A two-byte character goes whole to one place;
// a lead byte that no trail byte follows is no character and is dropped (on a terminal it
// could be a control byte such as CSI).
int replay_text() {
  std::uint64_t next_record_offset = 0;
  const bool has_next = take_next_record_offset(&next_record_offset);
  std::string* label = latest_label();
  bool label_full = label == nullptr;
  unsigned char character[2];
  std::size_t held = 0;  // 1 while a lead byte waits in character[0] for its trail byte
  // A UTF-8 page's text for the screen is gathered and shown at once, made safe as a whole.
  const bool utf8 = record_reader.utf8;
  std::string screen;
  while (!has_next || record_reader.replay_pos != next_record_offset) {
    int c = read_data_byte();
    if (c < 0) return -1;
    unsigned char byte = static_cast<unsigned char>(c);
    if (utf8) {
      if (byte <= 0x20 || byte == 0x7F) continue;  // blanks and C0 controls are never shown
      if (!label_full && label->size() + 1 > kMaxString) label_full = true;
      if (label_full) {
        screen += static_cast<char>(byte);
      } else {
        label->push_back(static_cast<char>(byte));
      }
      continue;
    }
    if (held == 1 && !is_sjis_trail(byte)) held = 0;
    // Blanks, line breaks and control bytes of the page are never shown.
    if (held == 0 && (byte <= 0x20 || is_control_byte(byte))) continue;
    character[held++] = byte;
    if (held == 1 && is_sjis_lead(byte)) continue;
    if (!label_full && label->size() + held > kMaxString) label_full = true;
    if (label_full) {
      console_write(reinterpret_cast<const char*>(character), held);
    } else {
      label->append(reinterpret_cast<const char*>(character), held);
    }
    held = 0;
  }
  if (!screen.empty()) console_write_page_text(screen);
  return 0;
}

Step play_next_record() {
  if (replay_text() < 0) return Step::kDataEnd;
  RecordHead head;
  if (!read_record_head(&head)) return Step::kDataEnd;
  const Step result = dispatch_record(head);
  if (result == Step::kGoOn) skip_record_rest();
  return result;
}

Step play_form_records(int form_number) {
  replay.form_skipped = 0;
  field_table_create(&field_table);
  choices.group_state = 0;
  choices.select_multiple = 0;
  reset_submit_state();
  if (open_replay_files(form_number) != 0) {
    replay.form_skipped = 1;
    return Step::kForward;
  }
  choices.group_kind = GroupKind::kNone;
  Step result = play_next_record();  // the header
  if (result == Step::kGoOn) {
    replay.owner_id = foreign_controls_exist() ? owning_id(form_number) : "";
    result = play_foreign_controls(form_number, false);
  }
  while (result == Step::kGoOn) result = play_next_record();
  if (result == Step::kDataEnd) {
    result = play_foreign_controls(form_number, true);
    // The pending group is asked before the button is pressed.
    if (result == Step::kGoOn && choices.group_state) result = commit_group();
    if (result == Step::kGoOn) result = add_submit_pair();
    if (result == Step::kGoOn) {
      close_replay_files();
      return Step::kFormDone;
    }
  }
  close_replay_files();
  console_puts("\n\n\n\n\n");
  return result;
}

Step play_form(int form_number) {
  const Step result = play_form_records(form_number);
  if (result != Step::kFormDone) return result;
  return submission_menu(&field_table, form_target.action_url, form_target.form_method,
                         form_encoding(form_target.enctype_text));
}

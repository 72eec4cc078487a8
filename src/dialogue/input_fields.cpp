#include "dialogue/input_fields.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/record_format.h"
#include "common/texts.h"
#include "dialogue/choice_groups.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/form_playback.h"
#include "dialogue/input_strings.h"
#include "dialogue/page_text.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "request/convert_value.h"

namespace {

// Adds a pair whose name comes from the page and whose value is `value_sent`, already in the
// page's code; frees `value_sent`.
void add_with_page_name(FieldTable* table, const char* name, char* value_sent) {
  char* name_sent = convert_page_value(name);
  field_table_add(table, name_sent, value_sent);
  std::free(name_sent);
  std::free(value_sent);
}

}  // namespace

std::uint8_t play_input_record(std::uint8_t kind, std::uint8_t subtype, std::uint8_t flag) {
  switch (subtype) {
    case 't': return ask_text_field(false, flag == kFlagTextarea);
    case 'p': return ask_text_field(true);
    case 'h': add_hidden_field(); return 0;
    case 's': remember_submit(); return 0;
    case 'c': return add_checkbox_item(kind, subtype, flag);
    case 'a': return add_radio_item(kind, subtype, flag);
    default: skip_input_record(); return 0;
  }
}

// A field without a name is no control a browser sends: it is not asked, adds nothing and
// leaves a pending group pending, as if the page had no field there.
std::uint8_t ask_text_field(bool password, bool area) {
  char name[kTextSize], value[kTextSize], label[kTextSize];
  read_input_strings(name, value, label, false);
  if (name[0] == '\0') return 0;
  if (choices.group_state != 0) {
    std::uint8_t key = commit_group();
    if (key) return key;
  }
  prompt_text_value(&field_table, kTextEnterPlease, name, value, password, area);
  console_puts("\n");
  return 0;
}

// Where the line editor reads the answer (on a terminal), the default stands on the line as
// editable text, the cursor at its end, and the answer is the line as it stands at Enter; a
// text area takes several lines, and the keys for them are shown above its prompt. A
// password's default is never shown: Enter alone keeps it.
// Elsewhere the cursor ends right after the second prompt, on the first character of the
// default value, which stays visible: what the user types is written over it. A default may
// hold line breaks and tabs (a textarea's content, a quoted value): each shows as a blank, so
// the carriage return still finds the prompt on the same line. Enter alone sends the default
// as it is, line breaks included; a typed answer is one line.
void prompt_text_value(FieldTable* table, const char* prompt, const char* name,
                       const char* default_value, bool password, bool area) {
  console_puts("\n");
  const bool editing = console_edits_lines();
  if (editing && area) {
    console_puts(kTextAreaKeys);
    console_puts("\n");
  }
  show_prompt(prompt);
  if (!editing && !password && default_value[0] != '\0') {
    char flat[kTextSize];
    copy_text(flat, sizeof flat, default_value);
    // No Shift-JIS trail byte is below 0x40, so these bytes are whole characters.
    for (char* p = flat; *p; ++p)
      if (*p == '\n' || *p == '\t' || *p == '\r') *p = ' ';
    char shown[kTextSize];
    copy_for_screen(shown, sizeof shown, flat);
    console_printf("%s", shown);
  }
  if (!editing) {
    console_puts("\r");
    show_prompt(prompt);
  }
  LineEditOptions options;
  options.initial = password ? "" : default_value;
  options.echo = !password;
  options.several_lines = area;
  options.history = !password;
  options.external_editor = !password;
  std::string answer;
  if (console_edit_line(answer, options) < 0) fatal_error("%s", kTextInputEnded);
  // Through a pipe Enter alone keeps the default; on a terminal an emptied line is empty.
  const bool keep_default = answer.empty() && (password || !editing);
  const char* value = keep_default ? default_value : answer.c_str();
  add_with_page_name(table, name, convert_value(value));
}

// A hidden field without a name sends nothing, as in a browser.
void add_hidden_field() {
  char name[kTextSize], value[kTextSize], label[kTextSize];
  read_input_strings(name, value, label, false);
  if (name[0] == '\0') return;
  add_with_page_name(&field_table, name, convert_page_value(value));
}

// A submit button without a name sends nothing when pressed, as in a browser, so it is passed
// over: it neither sends a pair nor takes the place of an earlier named button.
// submit_name and submit_value hold 19 bytes. A longer value is cut on a character boundary:
// servers mostly look for the button's name. A longer name cannot be sent as the page wrote
// it, so the button then sends no pair at all rather than a name the page never had.
// Every named button is also kept in submit_buttons, for the choice at the end of a form
// that has several; a button that repeats one already kept (the same "Search" above and
// below a list) sends the same pair and is no second choice.
void remember_submit() {
  char name[kTextSize], value[kTextSize], label[kTextSize];
  read_input_strings(name, value, label, false);
  if (name[0] == '\0') return;
  replay.submit_name[0] = '\0';
  replay.submit_value[0] = '\0';
  if (std::strlen(name) > kSubmitSize - 1) return;
  std::memcpy(replay.submit_name, name, std::strlen(name) + 1);
  sjis_copy(replay.submit_value, kSubmitSize, value);
  if (replay.submit_buttons.count >= kMaxGroupItems) return;
  for (std::size_t k = 0; k < replay.submit_buttons.count; ++k)
    if (std::strcmp(replay.submit_buttons.names[k], replay.submit_name) == 0 &&
        std::strcmp(replay.submit_buttons.values[k], replay.submit_value) == 0)
      return;
  std::memcpy(replay.submit_buttons.names[replay.submit_buttons.count], replay.submit_name, kSubmitSize);
  std::memcpy(replay.submit_buttons.values[replay.submit_buttons.count], replay.submit_value, kSubmitSize);
  ++replay.submit_buttons.count;
}

void skip_input_record() {
  char name[kTextSize], value[kTextSize], label[kTextSize];
  read_input_strings(name, value, label, false);
}

#include "dialogue/input_fields.h"

#include <algorithm>

#include "common/form_format.h"
#include "common/texts.h"
#include "dialogue/choice_groups.h"
#include "dialogue/choice_prompts.h"
#include "dialogue/input_strings.h"
#include "dialogue/page_pairs.h"
#include "dialogue/page_text.h"
#include "dialogue/record_reader.h"
#include "dialogue/submit_buttons.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/sjis_encode.h"
#include "request/convert_value.h"

// A disabled control is neither asked nor sent: the form goes on as if it were not there.
Step play_input_record(const RecordHead& head) {
  if (head.flags & kFlagDisabled) {
    if (head.subtype == kTypeSubmit || head.subtype == kTypeImage) note_disabled_submit_button();
    skip_input_record();
    return Step::kGoOn;
  }
  switch (head.subtype) {
    case kTypeText: return ask_text_field(false, (head.flags & kFlagTextarea) != 0);
    case kTypePassword: return ask_text_field(true, false);
    case kTypeHidden: add_hidden_field(); return Step::kGoOn;
    case kTypeSubmit:
    case kTypeImage: remember_submit(head); return Step::kGoOn;
    case kTypeCheckbox: return add_checkbox_item(head);
    case kTypeRadio: return add_radio_item(head);
    default: skip_input_record(); return Step::kGoOn;
  }
}

// A field without a name is no control a browser sends: it is not asked, adds nothing and
// leaves a pending group pending, as if the page had no field there.
Step ask_text_field(bool password, bool textarea) {
  std::string name, value, label;
  read_input_strings(name, value, label);
  if (name.empty()) return Step::kGoOn;
  if (choices.group_state != 0) {
    if (const Step step = commit_group(); step != Step::kGoOn) return step;
  }
  prompt_text_value(&field_table, kTextEnterPlease, name, value, password, textarea);
  console_puts("\n");
  return Step::kGoOn;
}

// Where the line editor reads the answer (on a terminal), the default stands on the line as
// editable text, the cursor at its end, and the answer is the line as it stands at Enter; a
// text area takes several lines, and the keys for them are shown above its prompt. A
// password's default is never shown: Enter alone keeps it.
// Elsewhere the cursor ends right after the second prompt, on the first character of the
// default value, which stays visible: what the user types is written over it. A default may
// hold line breaks and tabs (a textarea's content, a quoted value): each shows as a blank, so
// the carriage return still finds the prompt on the same line. Enter alone sends the default
// as it is, a textarea's line breaks included; a typed answer is one line.
// A text or password field holds one line: a browser drops the line breaks of its value, so
// its default loses them before it is edited or sent.
void prompt_text_value(FieldTable* table, const char* prompt, const std::string& name,
                       const std::string& default_value, bool password, bool textarea) {
  std::string default_line = default_value;
  if (!textarea)
    default_line.erase(std::remove_if(default_line.begin(), default_line.end(),
                                      [](char c) { return c == '\r' || c == '\n'; }),
                       default_line.end());
  console_puts("\n");
  const bool editing = console_edits_lines();
  if (editing && textarea) {
    console_puts(kTextAreaKeys);
    console_puts("\n");
  }
  show_prompt(prompt);
  if (!editing && !password && !default_value.empty()) {
    std::string flat = default_value;
    // No Shift-JIS trail byte is below 0x40, so these bytes are whole characters.
    for (char& c : flat)
      if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    show_page_text(flat, record_reader.utf8);
  }
  if (!editing) {
    console_puts("\r");
    show_prompt(prompt);
  }
  // A UTF-8 page's default goes to a console that types Shift-JIS in Shift-JIS, `&#N;` for
  // what it lacks; left as it stood, it is sent as the page has it.
  const bool utf8 = record_reader.utf8;
  const bool typed_utf8 = console_text_code() == TextCode::kUtf8;
  const std::string shown_default =
      utf8 && !typed_utf8 ? sjis_with_references(default_line) : default_line;
  LineEditOptions options;
  options.initial = password ? std::string_view() : std::string_view(shown_default);
  options.utf8 = utf8;
  options.echo = !password;
  options.several_lines = textarea;
  options.history = !password;
  options.external_editor = !password;
  std::string answer;
  if (console_edit_line(answer, options) < 0) fatal_error("%s", kTextInputEnded);
  // Through a pipe Enter alone keeps the default; on a terminal an emptied line is empty.
  const bool keep_default =
      (answer.empty() && (password || !editing)) || (utf8 && !password && answer == shown_default);
  const std::string& given = keep_default ? default_line : answer;
  std::string value =
      utf8 && (keep_default || typed_utf8) ? convert_page_value(given, true) : convert_value(given);
  if (textarea) to_crlf_line_ends(value);
  put_page_pair(table, field_table_keep_slot(table), name, value, FromPage::kName);
}

// A hidden field without a name sends nothing, as in a browser.
void add_hidden_field() {
  std::string name, value, label;
  read_input_strings(name, value, label);
  if (name.empty()) return;
  put_page_pair(&field_table, field_table_keep_slot(&field_table), name, value, FromPage::kBoth);
}

namespace {

// A button element's content as one line: its line breaks blanks, its ends trimmed.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

// A submit button is shown by its content (a button element), its alt text (an image button)
// or its value.
void remember_submit(const RecordHead& head) {
  std::string name, value, alt, content, text;
  for (unsigned char tag; (tag = read_record_string(text)) != 0;) {
    if (tag == kStringName) name = text;
    if (tag == kStringValue) value = text;
    if (tag == kStringAlt) alt = text;
    if (tag == kStringLabel) content = text;
  }
  const bool image = head.subtype == kTypeImage;
  std::string label = (head.flags & kFlagButton) ? one_line(content) : image ? alt : "";
  if (label.empty()) label = value;
  remember_submit_button(name, value, label, image);
}

void skip_input_record() { skip_record_rest(); }

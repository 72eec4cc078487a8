// A label string is the page text right after the element, up to and including the first
// blank or newline, so a label like "no" or "very" begins with a tag letter. The form data
// file has no mark that tells it from a tagged string, so a string that begins with 'n' or 'v'
// is taken as the label when
//   1. nothing but the next record (or the end of the data) follows it: every input record
//      ends with its label string, so no tagged string can stand last (certain);
//   2. otherwise, for a checkbox or radio record, never while no 'v' string has been read:
//      such records always carry one (the scanner adds "von" when the page gave no value);
//   3. otherwise when it has the label's own shape: exactly one blank or newline, at its end,
//      where the text-run writer ended it, and no blank or newline right after it: the
//      writer never writes one after a label's end, while the label after a tagged string
//      mostly begins with one (a textarea's content "word\n", then the newline after its end
//      tag). A name or value of that shape followed by a word or by the next record is read
//      as a label; that is the rarer case.
// Rule 1 also keeps the reading inside the record: it never runs into the next one.
#include "dialogue/input_strings.h"

#include <cstdio>
#include <cstring>

#include "common/limits.h"
#include "dialogue/form_playback.h"
#include "dialogue/page_text.h"

namespace {

bool is_tag_letter(char c) { return c == 'n' || c == 'v'; }

// Whether the byte after the string just read is a blank or a newline; it stays unread.
bool blank_follows() {
  int c = std::getc(replay.replay_data_file);
  if (c == EOF) return false;
  std::ungetc(c, replay.replay_data_file);
  return c == ' ' || c == '\n';
}

}  // namespace

bool has_label_shape(const char* text, std::size_t length) {
  if (length == 0 || length > kTextSize - 1) return false;  // a cut string lost its end
  for (std::size_t i = 0; i + 1 < length; ++i)
    if (text[i] == ' ' || text[i] == '\n') return false;
  return text[length - 1] == ' ' || text[length - 1] == '\n';
}

void read_input_strings(char* name, char* value, char* label, bool choice_item) {
  name[0] = '\0';
  value[0] = '\0';
  bool value_seen = false;
  for (;;) {
    char text[kTextSize];
    std::size_t length = read_record_string(text);
    bool is_label = !is_tag_letter(text[0]) || at_record_end() ||
                    (!(choice_item && !value_seen) && has_label_shape(text, length) && !blank_follows());
    if (is_label) {
      copy_text(label, kTextSize, text);
      return;
    }
    if (text[0] == 'n') {
      copy_text(name, kTextSize, text + 1);
    } else {
      copy_text(value, kTextSize, text + 1);
      value_seen = true;
    }
  }
}

// The option's label text is the text run after the record, so a value-less option whose
// text begins with 'v' looks like a value string. A 'v' string is the label when nothing but
// the next record follows it; a value string is always followed by the label text.
bool read_option_strings(char* value, char* label) {
  char text[kTextSize];
  read_record_string(text);
  if (text[0] == 'v' && !at_record_end()) {
    copy_text(value, kTextSize, text + 1);
    read_record_string(text);
    copy_text(label, kTextSize, text);
    return false;
  }
  copy_text(value, kTextSize, text);
  copy_text(label, kTextSize, text);
  return true;
}

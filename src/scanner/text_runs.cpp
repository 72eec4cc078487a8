#include "scanner/text_runs.h"

#include "platform/page_reader.h"
#include "scanner/form_files.h"

TextRunState text_run = {0, 0, kLabelNone};

void reset_text_runs() { text_run = {0, 0, kLabelNone}; }

void take_label(std::uint8_t label) {
  open_string(kStringLabel);
  text_run.label_pending = label;
}

void end_label() {
  if (text_run.label_pending == kLabelNone) return;
  text_run.label_pending = kLabelNone;
  commit_record();
}

namespace {

// Text goes into the label being taken, else into the data file.
inline void text_put(unsigned char c) {
  if (text_run.label_pending != kLabelNone) {
    put_string_byte(c);
  } else {
    data_put(c);
  }
}

}  // namespace

// After a visible byte has been written: writes what follows it in the page block in hand in
// one go as long as the writer would pass it on unchanged: visible bytes, and single blanks or
// newlines between two of them unless an input's label is waiting for its end.
void write_plain_run() {
  const unsigned char* from = page_file.text + page_file.pos;
  const unsigned char* end = page_file.text + page_file.end;
  const unsigned char* p = from;
  const bool blanks_pass = text_run.label_pending != kLabelWord;
  for (;;) {
    while (p < end && kPlainText.plain[*p]) ++p;
    if (!blanks_pass || end - p < 2 || (*p != ' ' && *p != '\n') || !kPlainText.plain[p[1]]) break;
    p += 2;
  }
  if (p == from) return;
  const std::size_t n = static_cast<std::size_t>(p - from);
  if (text_run.label_pending != kLabelNone) {
    put_string_bytes(from, n);
  } else {
    data_write(from, n);
  }
  page_file.pos += n;
}

void put_text_char(unsigned char c) {
  if (c == '\t') c = ' ';
  if (c == ' ' || c == '\n') {
    if (text_run.blank_pending) return;
    text_run.blank_pending = 1;
    text_put(c);
    if (text_run.label_pending == kLabelWord) end_label();  // its last byte
    return;
  }
  if (c != 0 && text_run.line_state > 1) {  // the owed line breaks come before this visible byte
    end_label();
    data_put(0);
    write_break_record();
  }
  if (c == 0) end_label();
  text_run.blank_pending = 0;
  text_run.line_state = 0;
  text_put(c);
}

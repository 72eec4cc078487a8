#include "scanner/text_runs.h"

#include "platform/page_reader.h"
#include "scanner/form_files.h"

TextRunState text_run = {0, 0, 0};

void reset_text_runs() { text_run = {0, 0, 0}; }

// After a visible byte has been written: writes what follows it in the page block in hand in
// one go as long as the writer would pass it on unchanged: visible bytes, and single blanks or
// newlines between two of them unless a label string is waiting for its end.
void write_plain_run() {
  const unsigned char* from = page_file.text + page_file.pos;
  const unsigned char* end = page_file.text + page_file.end;
  const unsigned char* p = from;
  const bool blanks_pass = !text_run.label_pending;
  for (;;) {
    while (p < end && kPlainText.plain[*p]) ++p;
    if (!blanks_pass || end - p < 2 || (*p != ' ' && *p != '\n') || !kPlainText.plain[p[1]]) break;
    p += 2;
  }
  if (p == from) return;
  data_write(from, static_cast<std::size_t>(p - from));
  page_file.pos += static_cast<std::size_t>(p - from);
}

void put_text_char(unsigned char c) {
  if (c == '\t') c = ' ';
  if (c == ' ' || c == '\n') {
    if (text_run.blank_pending) return;
    text_run.blank_pending = 1;
    if (!data_has_room(text_run.label_pending ? 2 : 1)) return;
    data_put(c);
    if (text_run.label_pending) {  // this blank or newline was the label string's last byte
      data_put(0);
      text_run.label_pending = 0;
    }
    return;
  }
  if (c != 0 && text_run.line_state > 1) {  // the owed line breaks come before this visible byte
    std::size_t need = form_file.record_count < kMaxRecords ? 1 + kBreakRecordSize : 1;
    if (data_has_room(need)) {
      data_put(0);
      write_break_record();
      text_run.label_pending = 0;
    }
  }
  if (c == 0) text_run.label_pending = 0;
  text_run.blank_pending = 0;
  text_run.line_state = 0;
  if (data_has_room(1)) data_put(c);
}

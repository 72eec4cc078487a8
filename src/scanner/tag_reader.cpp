#include "scanner/tag_reader.h"

#include <cstring>

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "scanner/form_files.h"
#include "scanner/markup_pass.h"
#include "scanner/tag_names.h"
#include "scanner/text_runs.h"

namespace {

// Drops an entity after its '&': up to five bytes, through a ';' among them. Returns 0, or -1
// when the page ends.
int skip_entity() {
  for (int i = 0; i < 5; ++i) {
    int b = page_getc();
    if (b < 0) return -1;
    if (b == ';') break;
  }
  return 0;
}

// Reads bytes until the last three read, folded when `fold` is set, are `tail`.
void skip_through(const char (&tail)[4], bool fold) {
  unsigned char last[3] = {0, 0, 0};  // no tail starts with 0, so this never matches early
  do {
    last[0] = last[1];
    last[1] = last[2];
    unsigned char c = read_page_char();
    last[2] = static_cast<unsigned char>(fold ? fold_case(c) : c);
  } while (std::memcmp(last, tail, 3) != 0);
}

}  // namespace

std::uint8_t next_tag(bool write_text) {
  bool in_tag = false;
  for (;;) {
    if (in_tag) {  // an unrecognised tag: everything is dropped through its '>'
      if (page_skip_past('>') < 0) return kTagEndOfPage;
      in_tag = false;
      continue;
    }
    int code;
    if (!write_text) {  // before a form only tags matter
      if (page_skip_past('<') < 0) return kTagEndOfPage;
      code = match_tag(in_tag);
    } else {
      int b = page_getc();
      if (b < 0) return kTagEndOfPage;
      if (b == '&') {  // an entity writes nothing; the byte after it is never one
        if (skip_entity() < 0 || (b = page_getc()) < 0) return kTagEndOfPage;
      }
      if (b != '<') {
        put_text_char(static_cast<unsigned char>(b));
        if (kPlainText.plain[b]) write_plain_run();
        continue;
      }
      code = match_tag(in_tag);
    }
    if (code != kUnrecognised) return static_cast<std::uint8_t>(code);
  }
}

void page_ended_in_tag() {
  flush_form_files();
  console_error_printf("%s", kTextUnexpectedEof);
  end_program(ExitCode::kFailure);
}

int skip_to(unsigned char stop) {
  for (;;) {  // through the buffer, then on in the next block
    const unsigned char* p = page_file.text + page_file.pos;
    const unsigned char* const end = page_file.text + page_file.end;
    while (p < end && *p != stop && *p != '>') ++p;
    if (p < end) {
      page_file.pos = static_cast<std::size_t>(p - page_file.text) + 1;
      return *p == '>' ? 1 : 0;
    }
    page_file.pos = page_file.end;
    int c = page_refill();
    if (c < 0) page_ended_in_tag();
    if (c == '>') return 1;
    if (c == stop) return 0;
  }
}

// Through the first "-->", the "--" of "<!--" counting towards it, so that "<!-->" and
// "<!--->" are whole comments, as a browser reads them. Comments are searched a '>' at a
// time in the page block in hand, the two bytes before each looked at.
void skip_comment() {
  unsigned char before[2] = {'-', '-'};  // the two bytes before the next one in the block
  for (;;) {
    const unsigned char* const from = page_file.text + page_file.pos;
    const unsigned char* const end = page_file.text + page_file.end;
    if (const unsigned char* gt = find_in_buffer(from, end, '>')) {
      const unsigned char b1 = gt - from >= 2 ? gt[-2] : gt - from == 1 ? before[1] : before[0];
      const unsigned char b2 = gt - from >= 1 ? gt[-1] : before[1];
      page_file.pos = static_cast<std::size_t>(gt - page_file.text) + 1;
      if (b1 == '-' && b2 == '-') return;
      before[0] = b2;
      before[1] = '>';
      continue;
    }
    if (end - from >= 2) {
      before[0] = end[-2];
      before[1] = end[-1];
    } else if (end - from == 1) {
      before[0] = before[1];
      before[1] = end[-1];
    }
    page_file.pos = page_file.end;
    const int c = page_refill();
    if (c < 0) page_ended_in_tag();
    if (c == '>' && before[0] == '-' && before[1] == '-') return;
    before[0] = before[1];
    before[1] = static_cast<unsigned char>(c);
  }
}

void skip_select() {
  do skip_to('<');
  while (read_page_char() != '/');
  skip_through("sel", true);
  skip_to('>');
}

#include "scanner/tag_reader.h"

#include <cstring>

#include "platform/console.h"
#include "platform/exit.h"
#include "scanner/form_files.h"

std::uint8_t blank_pending = 0;
std::int8_t line_state = 0;
std::uint8_t label_pending = 0;
unsigned char tag_name_end = 0;

namespace {

// The tag table: names in lower case padded with blanks; the index is the tag code. A blank
// after the last letter marks the name complete, so a one-letter name needs a blank after it.
constexpr int kTagNameLength = 8;
constexpr int kFirstEndTag = kTagAnchorEnd;
constexpr int kTagTableSize = kTagHtmlEnd + 1;
constexpr char kTagNames[kTagTableSize][kTagNameLength + 1] = {
    "!--     ", "br      ", "form    ", "input   ", "option  ", "select  ", "meta    ",
    "a       ", "p       ", "table   ", "tr      ",                                   // start tags
    "a       ", "form    ", "select  ", "html    ",                                   // end tags
};

constexpr int kUnrecognised = -1;

// Bytes that a text run takes as they are, leaving the writer's state alone once one visible
// byte has been written: everything but markup starts, blanks, tabs, newlines and 0.
struct PlainTextTable {
  bool plain[256];
  constexpr PlainTextTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = true;
    plain[static_cast<unsigned char>('<')] = plain[static_cast<unsigned char>('&')] = false;
    plain[static_cast<unsigned char>(' ')] = plain[static_cast<unsigned char>('\t')] = false;
    plain[static_cast<unsigned char>('\n')] = plain[0] = false;
  }
};
constexpr PlainTextTable kPlainText;

// Consumes the page through the next `ch`. Returns 0, or -1 when the page ends first.
int page_skip_past(unsigned char ch) {
  for (;;) {
    const unsigned char* from = page_file.buffer + page_file.pos;
    std::size_t left = page_file.end - page_file.pos;
    if (const void* hit = std::memchr(from, ch, left)) {
      page_file.pos += static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - from) + 1;
      return 0;
    }
    page_file.pos = page_file.end;
    int c = page_refill();
    if (c < 0) return -1;
    if (c == ch) return 0;
  }
}

// After a visible byte has been written: writes what follows it in the page buffer in one go
// as long as the writer would pass it on unchanged: visible bytes, and single blanks or
// newlines between two of them unless a label string is waiting for its end.
void write_plain_run() {
  const unsigned char* from = page_file.buffer + page_file.pos;
  const unsigned char* end = page_file.buffer + page_file.end;
  const unsigned char* p = from;
  const bool blanks_pass = !label_pending;
  for (;;) {
    while (p < end && kPlainText.plain[*p]) ++p;
    if (!blanks_pass || end - p < 2 || (*p != ' ' && *p != '\n') || !kPlainText.plain[p[1]]) break;
    p += 2;
  }
  if (p == from) return;
  data_write(from, static_cast<std::size_t>(p - from));
  page_file.pos += static_cast<std::size_t>(p - from);
}

// True when tag names `a` and `b` have the same first `n` letters.
bool same_prefix(int a, int b, int n) { return std::memcmp(kTagNames[a], kTagNames[b], n) == 0; }

// Matches the name that starts with `first` (folded) against table entries lo..hi-1, reading
// its further letters. Returns the code, kTagEndOfPage, or kUnrecognised with `in_tag` cleared
// when a '>' ended the name.
int match_name(int first, int lo, int hi, bool& in_tag) {
  int cand = lo;
  while (cand < hi && kTagNames[cand][0] != first) ++cand;
  if (cand == hi) return kUnrecognised;
  for (int pos = 1; pos < kTagNameLength; ++pos) {
    int b = page_getc();
    if (b < 0) return kTagEndOfPage;
    int c = fold_case(b);
    if (c != static_cast<unsigned char>(kTagNames[cand][pos])) {
      int next = cand + 1;
      while (next < hi && !(same_prefix(next, cand, pos) &&
                            c == static_cast<unsigned char>(kTagNames[next][pos])))
        ++next;
      if (next == hi) {
        if (c != '>') return kUnrecognised;  // the tag stays open through its '>'
        if (cand == kTagP) {                 // "<p>": the '>' completes the name
          tag_name_end = '>';
          return kTagP;
        }
        in_tag = false;
        return kUnrecognised;
      }
      cand = next;
    }
    if (pos + 1 == kTagNameLength || kTagNames[cand][pos + 1] == ' ') {
      tag_name_end = static_cast<unsigned char>(c);
      return cand;
    }
  }
  return kUnrecognised;  // not reached: every name is shorter than the table's width
}

// The '<' of a tag has been read: matches the name after it (after "</" the end tags).
int match_tag(bool& in_tag) {
  in_tag = true;
  int b = page_getc();
  if (b < 0) return kTagEndOfPage;
  if (b != '/') return match_name(fold_case(b), 0, kFirstEndTag, in_tag);
  b = page_getc();
  if (b < 0) return kTagEndOfPage;
  return match_name(fold_case(b), kFirstEndTag, kTagTableSize, in_tag);
}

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

void put_text_char(unsigned char c) {
  if (c == '\t') c = ' ';
  if (c == ' ' || c == '\n') {
    if (blank_pending) return;
    blank_pending = 1;
    if (!data_has_room(label_pending ? 2 : 1)) return;
    data_put(c);
    if (label_pending) {  // this blank or newline was the label string's last byte
      data_put(0);
      label_pending = 0;
    }
    return;
  }
  if (c != 0 && line_state > 1) {  // the owed line breaks come before this visible byte
    std::size_t need = record_count < kMaxRecords ? 1 + kBreakRecordSize : 1;
    if (data_has_room(need)) {
      data_put(0);
      write_break_record();
      label_pending = 0;
    }
  }
  if (c == 0) label_pending = 0;
  blank_pending = 0;
  line_state = 0;
  if (data_has_room(1)) data_put(c);
}

void page_ended_in_tag() {
  flush_data_file();
  console_error_printf("unexpect EOF \n");
  end_program(255);
}

int skip_to(unsigned char stop) {
  for (;;) {
    unsigned char c = read_page_char();
    if (c == '>') return 1;
    if (c == stop) return 0;
  }
}

void skip_comment() { skip_through("-->", false); }

void skip_anchor() { skip_through("/a>", true); }

void skip_select() {
  do skip_to('<');
  while (read_page_char() != '/');
  skip_through("sel", true);
  skip_to('>');
}

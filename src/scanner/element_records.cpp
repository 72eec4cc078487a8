#include "scanner/element_records.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/charset.h"
#include "common/limits.h"
#include "scanner/form_files.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"

namespace {

// The bytes of a meta tag that the charset test looks at.
constexpr std::size_t kMetaTextSize = 128;
// "v", "on" and its 0: the default value of a checkbox or radio button.
constexpr unsigned char kDefaultOn[] = {'v', 'o', 'n', 0};

// What a tag keeps of an attribute, known by the first letter of its name.
enum class Role {
  kValue,   // a string of the record
  kFlag,    // the flag byte becomes 1
  kLetter,  // the first character of the value goes into a header byte
  kOther,   // read and dropped
};

Role attribute_role(unsigned char kind, int letter) {
  switch (kind) {
    case kKindFormHeader:
      if (letter == 'a') return Role::kValue;
      if (letter == 'm' || letter == 'e') return Role::kLetter;
      break;
    case kKindInput:
      if (letter == 'n' || letter == 'v') return Role::kValue;
      if (letter == 'c') return Role::kFlag;
      if (letter == 't') return Role::kLetter;
      break;
    case kKindSelect:
      if (letter == 'n') return Role::kValue;
      if (letter == 'm') return Role::kFlag;
      break;
    case kKindOption:
      if (letter == 'v') return Role::kValue;
      if (letter == 's') return Role::kFlag;
      break;
  }
  return Role::kOther;
}

// A record that fits in the buffer keeps every byte. One that does not is shortened the way
// the dialogue reads it anyway: every string is cut to its first kMaxKeptString bytes; what
// still does not fit is cut from the end of the string being placed, and a string that cannot
// begin at all is left out.
constexpr std::size_t kMaxKeptString = kTextSize - 1;

// The string of the record being placed, if any.
struct RecordStringState {
  bool string_open;          // a string of the record is being placed
  bool string_capped;        // the open string takes no more bytes
  std::size_t string_start;  // where the open string begins in record_buffer
};
RecordStringState record_string = {false, false, 0};

// Copies the strings of record_buffer[from, to) (each ended by its 0) to `out`, each cut to
// kMaxKeptString bytes; returns the end of what was copied.
std::size_t copy_cut_strings(std::size_t from, std::size_t to, std::size_t out) {
  while (from < to) {
    std::size_t end = from;
    while (end < to && form_file.record_buffer[end] != 0) ++end;
    std::size_t keep = std::min(end - from, kMaxKeptString);
    std::memmove(form_file.record_buffer + out, form_file.record_buffer + from, keep);
    out += keep;
    form_file.record_buffer[out++] = 0;
    from = end + 1;
  }
  return out;
}

// The record is over-full: cuts every string, the open one included, to kMaxKeptString bytes.
void cut_long_strings() {
  const std::size_t len = record_length();
  std::size_t out = copy_cut_strings(kRecordHeaderSize, record_string.string_open ? record_string.string_start : len,
                                     kRecordHeaderSize);
  if (record_string.string_open) {
    std::size_t open_len = len - record_string.string_start;
    if (open_len >= kMaxKeptString) {
      open_len = kMaxKeptString;
      record_string.string_capped = true;
    }
    std::memmove(form_file.record_buffer + out, form_file.record_buffer + record_string.string_start, open_len);
    record_string.string_start = out;
    out += open_len;
  }
  cut_record_to(out);
}

void open_string(unsigned char tag_byte) {
  const std::size_t need = tag_byte ? 2 : 1;  // its tag byte and its 0
  record_string.string_open = false;
  if (!record_has_room(need)) cut_long_strings();
  record_string.string_open = record_has_room(need);
  record_string.string_capped = false;
  record_string.string_start = record_length();
  if (record_string.string_open && tag_byte) place_record_byte(tag_byte);
}

void put_string_byte(unsigned char c) {
  if (!record_string.string_open || record_string.string_capped) return;
  if (!record_has_room(2)) {  // this byte and the string's 0
    cut_long_strings();
    if (record_string.string_capped || !record_has_room(2)) {
      record_string.string_capped = true;
      return;
    }
  }
  place_record_byte(c);
}

void close_string() {
  if (record_string.string_open) place_record_byte(0);  // its room was kept from the start
  record_string.string_open = false;
}

// Frees `n` bytes at the end of a record of complete strings: cuts long strings first, then
// shortens the last strings from their ends, a string left with its tag byte alone going
// whole.
void make_room_at_end(std::size_t n) {
  if (!record_has_room(n)) cut_long_strings();
  while (!record_has_room(n)) {
    std::size_t len = record_length();  // ends with a string's 0
    std::size_t last = len - 1;
    while (last > kRecordHeaderSize && form_file.record_buffer[last - 1] != 0) --last;
    if (len - last > 2) {
      form_file.record_buffer[len - 2] = 0;
      cut_record_to(len - 1);
    } else {
      cut_record_to(last);
    }
  }
}

void begin_element(unsigned char kind, unsigned char subtype) {
  put_text_char(0);  // ends the text run before the record
  begin_record();
  record_string.string_open = false;
  place_record_byte(kind);
  place_record_byte(subtype);
  place_record_byte(0);
}

// A letter kept by the first character of its value (form method and enctype, input type).
// Returns true when the tag ended.
bool read_value_letter(unsigned char kind, int letter) {
  if (skip_to('=')) return true;
  bool quoted;
  unsigned char c = read_value_start(quoted);
  if (c == '>') return true;
  std::size_t slot = kind == kKindFormHeader && letter == 'e' ? 2 : 1;
  form_file.record_buffer[slot] = static_cast<unsigned char>(fold_case(c));
  if (kind == kKindInput && form_file.record_buffer[1] == 'r') {  // radio and reset differ only here
    c = read_value_start(quoted);
    if (c == '>') return true;
    form_file.record_buffer[1] = static_cast<unsigned char>(fold_case(c));
  }
  return false;
}

// Reads the tag's attributes through its '>' into the record begun. Returns whether the
// record's one untagged string (form action, select name) was placed.
bool read_attributes(unsigned char kind) {
  const bool tagged = kind == kKindInput || kind == kKindOption;
  bool single_placed = false;
  if (skip_to(' ')) return false;  // no attributes
  for (;;) {
    bool quoted;
    int letter = fold_case(read_value_start(quoted));
    if (letter == '>') break;
    Role role = attribute_role(kind, letter);
    if (role == Role::kValue) {
      bool keep = tagged || !single_placed;  // a second action or select name is not kept
      bool ended = read_attr_value(tagged ? static_cast<unsigned char>(letter) : 0, keep);
      if (!tagged) single_placed = true;
      if (ended) break;
      continue;  // a value's end leaves the reader at the next attribute
    }
    if (role == Role::kFlag) {
      form_file.record_buffer[2] = 1;
    } else if (role == Role::kLetter) {
      if (read_value_letter(kind, letter)) break;
    } else if (skip_attr_value()) {
      break;
    }
    if (skip_to(' ')) break;  // passes over the rest of the attribute
  }
  return single_placed;
}

// The offset of the first `word` in `text`, or -1.
long find_word(const unsigned char* text, std::size_t len, const char* word) {
  std::size_t wlen = std::strlen(word);
  for (std::size_t i = 0; i + wlen <= len; ++i)
    if (std::memcmp(text + i, word, wlen) == 0) return static_cast<long>(i);
  return -1;
}

}  // namespace

void reset_record_strings() { record_string = {false, false, 0}; }

unsigned char read_value_start(bool& quoted) {
  quoted = false;
  bool after_quote = false;
  for (;;) {
    unsigned char c = read_page_char();
    if (c == '"') {
      if (after_quote) return 0;  // "": an empty value
      quoted = after_quote = true;
    } else if (c == ' ') {
      after_quote = false;
    } else {
      return c;
    }
  }
}

bool read_attr_value(unsigned char tag_byte, bool keep) {
  if (keep) open_string(tag_byte);
  else record_string.string_open = false;
  if (skip_to('=')) {  // no value: the tag's '>' came first
    close_string();
    return true;
  }
  bool quoted;
  unsigned char c = read_value_start(quoted);
  if (c == 0 || c == '>') {
    close_string();
    return c == '>';
  }
  const unsigned char stop = quoted ? '"' : ' ';
  for (;;) {
    put_string_byte(c);
    c = read_page_char();
    if (c == stop || c == '>') {
      close_string();
      return c == '>';
    }
  }
}

bool skip_attr_value() {
  if (skip_to('=')) return true;
  bool quoted;
  unsigned char c = read_value_start(quoted);
  if (c == '>') return true;
  if (quoted && c != 0) return skip_to('"') == 1;
  return false;  // the rest of an unquoted value goes with the blank skip after it
}

void write_form_header() {
  begin_element(kKindFormHeader, 'g');
  if (!read_attributes(kKindFormHeader)) {  // no action: an empty string
    open_string(0);
    close_string();
  }
  commit_record();
}

void write_input_record() {
  begin_element(kKindInput, 't');
  read_attributes(kKindInput);
  add_default_on();
  if (!commit_record()) return;
  text_run.label_pending = 1;
  if (form_file.record_buffer[1] == 't') form_file.has_text_field = 1;
}

void add_default_on() {
  if (form_file.record_buffer[1] != 'c' && form_file.record_buffer[1] != 'a') return;
  const std::size_t len = record_length();
  for (std::size_t i = kRecordHeaderSize; i < len; ++i) {
    if (form_file.record_buffer[i] == 'v') return;
    while (i < len && form_file.record_buffer[i] != 0) ++i;  // to the string's 0
  }
  make_room_at_end(sizeof kDefaultOn);
  for (unsigned char c : kDefaultOn) place_record_byte(c);
}

int write_select_record() {
  begin_element(kKindSelect, 0);
  bool named = read_attributes(kKindSelect) && form_file.record_buffer[kRecordHeaderSize] != 0;
  if (!named) {
    drop_record();
    return -1;
  }
  return commit_record() ? 0 : -1;
}

void write_option_record() {
  begin_element(kKindOption, 0);
  read_attributes(kKindOption);
  commit_record();
}

void meta_charset_test() {
  unsigned char text[kMetaTextSize];
  std::size_t len = 0;
  while (len < sizeof text) {
    unsigned char c = static_cast<unsigned char>(fold_case(read_page_char()));
    text[len++] = c;
    if (c == '>') break;
  }
  const long charset = find_word(text, len, "charset");
  if (charset < 0) return;
  auto named_after = [&](const char* word) { return find_word(text, len, word) > charset; };
  if (named_after("2022-jp")) {
    charset_code = kCharsetJis;
    return;
  }
  if (named_after("shift") || named_after("sjis")) {
    charset_code = kCharsetSjis;
    return;
  }
  if (named_after("utf-8") || named_after("utf8")) {
    charset_code = kCharsetUtf8;
    return;
  }
  if (named_after("euc")) charset_code = kCharsetEuc;
  if (named_after("jis")) charset_code = kCharsetJis;
}

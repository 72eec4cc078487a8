#include "scanner/element_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/charset.h"
#include "common/limits.h"
#include "platform/page_reader.h"
#include "scanner/form_files.h"
#include "scanner/tag_names.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"

namespace {

// The bytes of a meta tag that the charset test looks at.
constexpr std::size_t kMetaTextSize = 128;
// "v", "on" and its 0: the default value of a checkbox or radio button.
constexpr unsigned char kDefaultOn[] = {'v', 'o', 'n', 0};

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

// Copies the strings of form_file.record_buffer[from, to) (each ended by its 0) to `out`, each cut to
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

inline void put_string_byte(unsigned char c) {
  if (!record_string.string_open || record_string.string_capped) return;
  if (!record_has_room(2)) [[unlikely]] {  // this byte and the string's 0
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

// --- The attribute loop ----------------------------------------------------------------------

// Blanks inside a tag (carriage returns never reach the scanner).
inline bool is_tag_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What a tag keeps of an attribute, known by its whole name.
enum class Role : std::uint8_t {
  kString,   // a string of the record: tagged in input records, the one string of the others
  kFlag,     // the flag byte becomes 1, whatever the value
  kType,     // input type: the subtype byte, by the whole value
  kMethod,   // form method: the subtype byte, 'p' for post and 'g' for everything else
  kEnctype,  // form enctype: the flag byte, the value's first character folded
  kContent,  // textarea content: the open string, without 0 bytes
  kOther,    // read and dropped
};

struct KeptAttribute {
  std::uint8_t tag;        // the tag code it belongs to
  std::string_view name;   // its name in lower case
  Role role;
  unsigned char tag_byte;  // kString in input and option records: 'n' or 'v'
};
constexpr KeptAttribute kKeptAttributes[] = {
    {kTagForm, "action", Role::kString, 0},     {kTagForm, "method", Role::kMethod, 0},
    {kTagForm, "enctype", Role::kEnctype, 0},   {kTagInput, "type", Role::kType, 0},
    {kTagInput, "checked", Role::kFlag, 0},     {kTagInput, "name", Role::kString, 'n'},
    {kTagInput, "value", Role::kString, 'v'},   {kTagSelect, "name", Role::kString, 0},
    {kTagSelect, "multiple", Role::kFlag, 0},   {kTagOption, "value", Role::kString, 'v'},
    {kTagOption, "selected", Role::kFlag, 0},   {kTagTextarea, "name", Role::kString, 'n'},
};
// The longest kept name; a longer name is no kept one, however it goes on.
constexpr std::size_t kMaxKeptName = 8;

// An attribute name as read, folded: its first kMaxKeptName + 1 bytes and its length.
struct AttributeName {
  char text[kMaxKeptName + 1];
  std::size_t len;
};

// `len` bytes at `a` and `b` agree (short words, compared inline).
inline bool same_bytes(const void* a, const void* b, std::size_t len) {
  const unsigned char *x = static_cast<const unsigned char*>(a),
                      *y = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < len; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

const KeptAttribute* kept_attribute(std::uint8_t tag, const AttributeName& name) {
  if (name.len > kMaxKeptName) return nullptr;
  for (const KeptAttribute& kept : kKeptAttributes)
    if (kept.tag == tag && kept.name.size() == name.len &&
        same_bytes(kept.name.data(), name.text, name.len))
      return &kept;
  return nullptr;
}

// The subtype letter of each input type value; every other value is a text field, as
// browsers take email, search, tel, url, number, date and unknown types.
struct TypeLetter {
  std::string_view value;
  unsigned char letter;
};
constexpr TypeLetter kTypeLetters[] = {
    {"text", 't'},   {"password", 'p'}, {"hidden", 'h'}, {"submit", 's'}, {"checkbox", 'c'},
    {"radio", 'a'},  {"reset", 'e'},    {"image", 'i'},  {"file", 'f'},   {"button", 'b'},
};
constexpr unsigned char kTextFieldLetter = 't';
// The longest value compared whole (type and method values).
constexpr std::size_t kMaxComparedValue = 8;

// Where the bytes of an attribute value go, after its character references are decoded.
struct ValueTarget {
  Role role;
  bool keep;                               // kString: the string is placed
  unsigned char word[kMaxComparedValue];   // kType, kMethod: the value's first bytes, folded
  std::size_t len;                         // bytes of the value so far
};

ValueTarget begin_value(const KeptAttribute* kept, bool keep) {
  ValueTarget target = {kept ? kept->role : Role::kOther, keep, {}, 0};
  if (target.role == Role::kString && keep) open_string(kept->tag_byte);
  return target;
}

inline void take_value_byte(ValueTarget& target, unsigned char c) {
  switch (target.role) {
    case Role::kString:
      if (target.keep) put_string_byte(c);
      break;
    case Role::kType:
    case Role::kMethod:
      if (target.len < kMaxComparedValue)
        target.word[target.len] = static_cast<unsigned char>(fold_case(c));
      break;
    case Role::kEnctype:
      if (target.len == 0) form_file.record_buffer[2] = static_cast<unsigned char>(fold_case(c));
      break;
    case Role::kContent:
      if (c != 0) put_string_byte(c);
      break;
    default: break;
  }
  ++target.len;
}

bool value_is(const ValueTarget& target, std::string_view word) {
  return target.len == word.size() && same_bytes(target.word, word.data(), target.len);
}

void finish_value(ValueTarget& target) {
  switch (target.role) {
    case Role::kString:
      if (target.keep) close_string();
      break;
    case Role::kType:
      form_file.record_buffer[1] = kTextFieldLetter;
      for (const TypeLetter& type : kTypeLetters)
        if (value_is(target, type.value)) form_file.record_buffer[1] = type.letter;
      break;
    case Role::kMethod: form_file.record_buffer[1] = value_is(target, "post") ? 'p' : 'g'; break;
    case Role::kEnctype:
      if (target.len == 0) form_file.record_buffer[2] = 0;
      break;
    default: break;
  }
}

// Character references in values are decoded as a browser reads them: the five of markup and
// nbsp by their lower-case names, and numbers for the characters 1 to 0x7F, each with its ';'.
// Any other reference stays as written. A reference is held from its '&' until it is decided;
// between the '&' and the ';' it has at most "#x" and eight digits.
constexpr std::size_t kMaxReferenceBody = 10;
constexpr std::size_t kMaxReferenceDigits = 8;
struct NamedReference {
  const char* name;
  unsigned char c;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
};
constexpr unsigned kLastDecodedChar = 0x7F;

struct PendingReference {
  bool open;                                // an '&' has been read and is held
  unsigned char body[kMaxReferenceBody];    // the bytes after it so far
  std::size_t len;
};

inline bool is_reference_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

int digit_value(unsigned char c, unsigned base) {
  unsigned v = c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : 16;
  return v < base ? static_cast<int>(v) : -1;
}

// The byte that the reference `body` (between its '&' and its ';') stands for, or 0.
unsigned char reference_byte(const unsigned char* body, std::size_t len) {
  for (const NamedReference& named : kNamedReferences)
    if (std::strlen(named.name) == len && std::memcmp(named.name, body, len) == 0) return named.c;
  if (len < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::size_t first = hex ? 2 : 1;
  if (len == first || len - first > kMaxReferenceDigits) return 0;
  unsigned value = 0;
  for (std::size_t i = first; i < len; ++i) {
    int digit = digit_value(body[i], hex ? 16 : 10);
    if (digit < 0) return 0;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  return value >= 1 && value <= kLastDecodedChar ? static_cast<unsigned char>(value) : 0;
}

// A held reference that is none to decode goes on as written.
void release_reference(PendingReference& ref, ValueTarget& target) {
  if (!ref.open) return;
  ref.open = false;
  take_value_byte(target, '&');
  for (std::size_t i = 0; i < ref.len; ++i) take_value_byte(target, ref.body[i]);
}

// One byte of a value as it stands in the page.
inline void take_page_value_byte(PendingReference& ref, ValueTarget& target, unsigned char c) {
  if (!ref.open && c != '&') {  // nearly every byte
    take_value_byte(target, c);
    return;
  }
  if (ref.open) {
    if (c == ';') {
      if (unsigned char decoded = reference_byte(ref.body, ref.len)) {
        ref.open = false;
        take_value_byte(target, decoded);
        return;
      }
      release_reference(ref, target);
      take_value_byte(target, c);
      return;
    }
    if (is_reference_byte(c) && ref.len < kMaxReferenceBody) {
      ref.body[ref.len++] = c;
      return;
    }
    release_reference(ref, target);
  }
  if (c == '&') {
    ref.open = true;
    ref.len = 0;
    return;
  }
  take_value_byte(target, c);
}

inline bool ends_unquoted_value(unsigned char c) { return is_tag_blank(c) || c == '>'; }

// Takes the page's bytes into the value up to the first that ends it: `quote`, or for an
// unquoted value (`quote` 0) a blank or '>'. Returns that byte, which is consumed. The bytes
// are taken from the page block in hand a run at a time.
unsigned char take_value_run(PendingReference& ref, ValueTarget& target, unsigned char quote) {
  for (;;) {
    const unsigned char* const from = page_file.text + page_file.pos;
    const unsigned char* const end = page_file.text + page_file.end;
    const unsigned char* p = from;
    if (quote) {
      while (p < end && *p != quote) ++p;
    } else {
      while (p < end && !ends_unquoted_value(*p)) ++p;
    }
    if (target.role != Role::kOther)
      for (const unsigned char* q = from; q < p; ++q) take_page_value_byte(ref, target, *q);
    page_file.pos = static_cast<std::size_t>(p - page_file.text);
    const unsigned char c = read_page_char();  // the byte that ends the run, or the next block's
    if (quote ? c == quote : ends_unquoted_value(c)) return c;
    take_page_value_byte(ref, target, c);
  }
}

// Reads an attribute value, from the byte after its '=', into `target`. Returns true when the
// tag's '>' ended it.
bool read_value(ValueTarget& target) {
  unsigned char c = read_page_char();
  while (is_tag_blank(c)) c = read_page_char();
  PendingReference ref = {};
  bool tag_ended = false;
  if (c == '"' || c == '\'') {  // to the next quote of the same kind, a '>' included
    take_value_run(ref, target, c);
  } else if (c == '>') {  // an empty value
    tag_ended = true;
  } else {  // to the next blank or '>'
    take_page_value_byte(ref, target, c);
    tag_ended = take_value_run(ref, target, 0) == '>';
  }
  release_reference(ref, target);
  finish_value(target);
  return tag_ended;
}

inline bool ends_name(unsigned char c) {
  return is_tag_blank(c) || c == '/' || c == '=' || c == '>';
}
inline void add_to_name(AttributeName& name, unsigned char c) {
  if (name.len < sizeof name.text) name.text[name.len] = static_cast<char>(fold_case(c));
  ++name.len;
}

// Reads an attribute name from its first byte `c` to the next blank, '/', '=' or '>', which it
// returns (consumed). Like values, names are taken from the page block a run at a time.
unsigned char read_name(unsigned char c, AttributeName& name) {
  add_to_name(name, c);
  for (;;) {
    const unsigned char* p = page_file.text + page_file.pos;
    const unsigned char* const end = page_file.text + page_file.end;
    for (; p < end && !ends_name(*p); ++p) add_to_name(name, *p);
    page_file.pos = static_cast<std::size_t>(p - page_file.text);
    c = read_page_char();
    if (ends_name(c)) return c;
    add_to_name(name, c);
  }
}

// After a tag's name: the rest of a longer name goes through the first blank or '>'. Returns
// true when a '>' ended the tag.
bool skip_rest_of_name() {
  for (;;) {
    unsigned char c = read_page_char();
    if (c == '>') return true;
    if (is_tag_blank(c)) return false;
  }
}

// Reads the attributes of the tag `tag` through its '>' into the record begun. Returns whether
// the record's one untagged string (form action, select name) was placed.
bool read_attributes(std::uint8_t tag) {
  bool single_placed = false;
  if (skip_rest_of_name()) return false;
  unsigned char c = read_page_char();
  for (;;) {
    while (is_tag_blank(c) || c == '/') c = read_page_char();
    if (c == '>') return single_placed;
    AttributeName name = {{}, 0};
    c = read_name(c, name);
    while (is_tag_blank(c)) c = read_page_char();
    const KeptAttribute* kept = kept_attribute(tag, name);
    bool keep = true;
    if (kept && kept->role == Role::kString && kept->tag_byte == 0) {
      keep = !single_placed;  // a second action or select name is not kept
      single_placed = true;
    }
    if (kept && kept->role == Role::kFlag) form_file.record_buffer[2] = 1;
    ValueTarget target = begin_value(kept, keep);
    if (c != '=') {  // no value: an empty one, and `c` begins what follows
      finish_value(target);
      continue;
    }
    if (read_value(target)) return single_placed;
    c = read_page_char();
  }
}

// Reads textarea content into the open string: the bytes before "</textarea" (any case), but
// for one newline right after the start tag and any 0 byte, with character references decoded
// as in values. Returns true at "</textarea", false when the page ended first.
bool read_textarea_content() {
  ValueTarget target = {Role::kContent, true, {}, 0};
  PendingReference ref = {};
  unsigned char held[sizeof kTextareaEnd];  // a '<' and what follows it of "/textarea"
  std::size_t held_len = 0;
  int b = page_getc();
  if (b == '\n') b = page_getc();
  for (; b >= 0; b = page_getc()) {
    if (held_len == 0 && b != '<') {  // a run of content without '<', from the page block
      take_page_value_byte(ref, target, static_cast<unsigned char>(b));
      const unsigned char* p = page_file.text + page_file.pos;
      const unsigned char* const end = page_file.text + page_file.end;
      for (; p < end && *p != '<'; ++p) take_page_value_byte(ref, target, *p);
      page_file.pos = static_cast<std::size_t>(p - page_file.text);
      continue;
    }
    if (held_len > 0) {
      if (fold_case(b) == kTextareaEnd[held_len - 1]) {
        held[held_len++] = static_cast<unsigned char>(b);
        if (held_len == sizeof held) {
          release_reference(ref, target);
          return true;
        }
        continue;
      }
      for (std::size_t i = 0; i < held_len; ++i) take_page_value_byte(ref, target, held[i]);
      held_len = 0;
    }
    if (b == '<') {
      held[held_len++] = '<';
      continue;
    }
    take_page_value_byte(ref, target, static_cast<unsigned char>(b));
  }
  for (std::size_t i = 0; i < held_len; ++i) take_page_value_byte(ref, target, held[i]);
  release_reference(ref, target);
  return false;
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

void write_form_header() {
  begin_element(kKindFormHeader, 'g');
  if (!read_attributes(kTagForm)) {  // no action: an empty string
    open_string(0);
    close_string();
  }
  commit_record();
}

void write_input_record() {
  begin_element(kKindInput, 't');
  read_attributes(kTagInput);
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
  bool named = read_attributes(kTagSelect) && form_file.record_buffer[kRecordHeaderSize] != 0;
  if (!named) {
    drop_record();
    return -1;
  }
  return commit_record() ? 0 : -1;
}

void write_option_record() {
  begin_element(kKindOption, 0);
  read_attributes(kTagOption);
  commit_record();
}

bool write_textarea_record() {
  begin_element(kKindInput, kTextFieldLetter);
  form_file.record_buffer[2] = kFlagTextarea;
  read_attributes(kTagTextarea);
  make_room_at_end(2);  // the 'v' string of the content is always there
  open_string('v');
  const bool closed = read_textarea_content();
  close_string();
  if (closed) skip_to('>');  // the rest of the end tag
  if (commit_record()) {
    text_run.label_pending = 1;
    form_file.has_text_field = 1;
  }
  return closed;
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

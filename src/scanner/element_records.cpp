#include "scanner/element_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/html_references.h"
#include "platform/page_reader.h"
#include "platform/sjis_encode.h"
#include "scanner/disabled_scope.h"
#include "scanner/foreign_controls.h"
#include "scanner/form_files.h"
#include "scanner/scan_options.h"
#include "scanner/tag_names.h"
#include "scanner/tag_reader.h"
#include "scanner/text_runs.h"

namespace {

// The bytes of a meta tag that the charset test looks at.
constexpr std::size_t kMetaTextSize = 128;
// The bases of numbers in attribute values and character references.
constexpr unsigned kDecimal = 10;
constexpr unsigned kHexadecimal = 16;

void begin_element(unsigned char kind, unsigned char subtype) {
  put_text_char(0);  // ends the text run before the record
  begin_record(kind, subtype);
}

// --- The attribute loop ----------------------------------------------------------------------

// Blanks inside a tag (carriage returns never reach the scanner).
inline bool is_tag_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What a tag keeps of an attribute, known by its whole name. As in a browser, only the first
// attribute of a name counts: a second one is read and dropped.
enum class Role : std::uint8_t {
  kString,      // a string of the record, with its tag
  kFlag,        // a flag of the record is set, whatever the value
  kMark,        // a tag without a record (fieldset, optgroup): a flag the writer is told of
  kType,        // input type: the subtype byte, by the whole value
  kButtonType,  // button type: the subtype byte, submit unless reset or button
  kMethod,      // form method: the subtype byte, 'p' for post and 'g' for everything else
  kSize,        // select size: a list box above 1
  kContent,     // textarea content: the open string
  kOther,       // read and dropped
};

struct KeptAttribute {
  std::uint8_t tag;       // the tag code it belongs to
  std::string_view name;  // its name in lower case
  Role role;
  unsigned char string_tag;  // kString: the string's tag
  std::uint32_t flag;        // kFlag, kMark: the flag it sets
};
constexpr KeptAttribute kKeptAttributes[] = {
    {kTagForm, "action", Role::kString, kStringAction, 0},
    {kTagForm, "method", Role::kMethod, 0, 0},
    {kTagForm, "enctype", Role::kString, kStringEnctype, 0},
    {kTagForm, "accept-charset", Role::kString, kStringCharset, 0},
    {kTagForm, "id", Role::kString, kStringId, 0},
    {kTagInput, "type", Role::kType, 0, 0},
    {kTagInput, "checked", Role::kFlag, 0, kFlagChecked},
    {kTagInput, "name", Role::kString, kStringName, 0},
    {kTagInput, "value", Role::kString, kStringValue, 0},
    {kTagInput, "alt", Role::kString, kStringAlt, 0},
    {kTagInput, "disabled", Role::kFlag, 0, kFlagDisabled},
    {kTagInput, "form", Role::kString, kStringOwner, 0},
    {kTagSelect, "name", Role::kString, kStringName, 0},
    {kTagSelect, "multiple", Role::kFlag, 0, kFlagMultiple},
    {kTagSelect, "size", Role::kSize, 0, kFlagListBox},
    {kTagSelect, "disabled", Role::kFlag, 0, kFlagDisabled},
    {kTagSelect, "form", Role::kString, kStringOwner, 0},
    {kTagOption, "value", Role::kString, kStringValue, 0},
    {kTagOption, "selected", Role::kFlag, 0, kFlagSelected},
    {kTagOption, "disabled", Role::kFlag, 0, kFlagDisabled},
    {kTagTextarea, "name", Role::kString, kStringName, 0},
    {kTagTextarea, "disabled", Role::kFlag, 0, kFlagDisabled},
    {kTagTextarea, "form", Role::kString, kStringOwner, 0},
    {kTagButton, "type", Role::kButtonType, 0, 0},
    {kTagButton, "name", Role::kString, kStringName, 0},
    {kTagButton, "value", Role::kString, kStringValue, 0},
    {kTagButton, "disabled", Role::kFlag, 0, kFlagDisabled},
    {kTagButton, "form", Role::kString, kStringOwner, 0},
    {kTagFieldset, "disabled", Role::kMark, 0, kFlagDisabled},
    {kTagOptgroup, "disabled", Role::kMark, 0, kFlagDisabled},
};
// Which of them an element has said is one bit each of a 64-bit mask.
inline constexpr std::size_t kKeptAttributeBits = 64;
static_assert(sizeof kKeptAttributes / sizeof kKeptAttributes[0] <= kKeptAttributeBits,
              "one bit each");
// The longest kept name; a longer name is no kept one, however it goes on.
constexpr std::size_t kMaxKeptName = 14;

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

// The kept attribute `name` of `tag`, unless one of that name came before in the tag (bit k
// of `seen` for entry k, which is set now).
const KeptAttribute* kept_attribute(std::uint8_t tag, const AttributeName& name,
                                    std::uint64_t& seen) {
  if (name.len > kMaxKeptName) return nullptr;
  for (std::size_t k = 0; k < sizeof kKeptAttributes / sizeof kKeptAttributes[0]; ++k) {
    const KeptAttribute& kept = kKeptAttributes[k];
    if (kept.tag == tag && kept.name.size() == name.len &&
        same_bytes(kept.name.data(), name.text, name.len)) {
      const std::uint64_t bit = std::uint64_t{1} << k;
      if (seen & bit) return nullptr;
      seen |= bit;
      return &kept;
    }
  }
  return nullptr;
}

// The subtype letter of each input type value; every other value is a text field, as
// browsers take email, search, tel, url, number, date and unknown types.
struct TypeLetter {
  std::string_view value;
  unsigned char letter;
};
constexpr TypeLetter kTypeLetters[] = {
    {"text", kTypeText},     {"password", kTypePassword}, {"hidden", kTypeHidden},
    {"submit", kTypeSubmit}, {"checkbox", kTypeCheckbox}, {"radio", kTypeRadio},
    {"reset", kTypeReset},   {"image", kTypeImage},       {"file", kTypeFile},
    {"button", kTypeButton},
};
// The longest value compared whole (type and method values, the digits of a size).
constexpr std::size_t kMaxComparedValue = 8;

// Where the bytes of an attribute value go, after its character references are decoded.
struct ValueTarget {
  Role role;
  bool keep;                              // kString: the string is placed
  unsigned char word[kMaxComparedValue];  // kType, kMethod, kSize: the value's first bytes,
                                          // folded
  std::size_t len;                        // bytes of the value so far
};

// `marks` collects the kMark flags of the tag.
ValueTarget begin_value(const KeptAttribute* kept, std::uint32_t& marks) {
  ValueTarget target = {kept ? kept->role : Role::kOther, false, {}, 0};
  if (target.role == Role::kString) {
    target.keep = true;
    open_string(kept->string_tag);
  }
  if (target.role == Role::kFlag) record_add_flags(kept->flag);
  if (target.role == Role::kMark) marks |= kept->flag;
  return target;
}

inline void take_value_byte(ValueTarget& target, unsigned char c) {
  switch (target.role) {
    case Role::kString:
      if (target.keep) put_string_byte(c);
      break;
    case Role::kType:
    case Role::kButtonType:
    case Role::kMethod:
    case Role::kSize:
      if (target.len < kMaxComparedValue)
        target.word[target.len] = static_cast<unsigned char>(fold_case(c));
      break;
    case Role::kContent: put_string_byte(c); break;
    default: break;
  }
  ++target.len;
}

bool value_is(const ValueTarget& target, std::string_view word) {
  return target.len == word.size() && same_bytes(target.word, word.data(), target.len);
}

// A size above 1, read as a browser reads a number: blanks first, a '+', then the digits.
bool size_above_one(const ValueTarget& target) {
  const std::size_t n = target.len < kMaxComparedValue ? target.len : kMaxComparedValue;
  std::size_t i = 0;
  while (i < n && (target.word[i] == ' ' || target.word[i] == '\t' || target.word[i] == '\n' ||
                   target.word[i] == '\f' || target.word[i] == '\r'))
    ++i;
  if (i < n && target.word[i] == '+') ++i;
  unsigned value = 0;
  for (; i < n && target.word[i] >= '0' && target.word[i] <= '9'; ++i)
    value = value * kDecimal + (target.word[i] - '0');  // at most eight digits: no overflow
  return value > 1;
}

void finish_value(ValueTarget& target) {
  switch (target.role) {
    case Role::kString:
      if (target.keep) close_string();
      break;
    case Role::kType:
      form_file.record[1] = kTypeText;
      for (const TypeLetter& type : kTypeLetters)
        if (value_is(target, type.value)) form_file.record[1] = type.letter;
      break;
    case Role::kButtonType:
      form_file.record[1] = value_is(target, "reset")    ? kTypeReset
                            : value_is(target, "button") ? kTypeButton
                                                         : kTypeSubmit;
      break;
    case Role::kMethod:
      form_file.record[1] = value_is(target, "post") ? kMethodPost : kMethodGet;
      break;
    case Role::kSize:
      if (size_above_one(target)) record_add_flags(kFlagListBox);
      break;
    default: break;
  }
}

// Character references in values are decoded as a browser reads them, each with its ';': the
// names of the HTML standard's table and numbers. A UTF-8 page gets their characters in UTF-8.
// A Shift-JIS page (every converted page) gets the characters Shift-JIS holds, as nkf would
// have converted them, and `&#N;` for the others, which is what a browser sends for them (a
// number that is no character is U+FFFD); the five of markup and nbsp (a blank there) and
// numbers up to 0x7F are the bytes they always were. Any other reference stays as written. A
// reference is held from its '&' until it is decided; between the '&' and the ';' it has at most
// the longest name of the table, or "#x" and eight digits.
constexpr std::size_t kMaxReferenceBody = 32;
constexpr std::size_t kMaxReferenceDigits = 8;
struct NamedReference {
  const char* name;
  unsigned char c;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
};
constexpr unsigned kLastDecodedChar = 0x7F;
// The longest name of the standard's table ("CounterClockwiseContourIntegral").
constexpr std::size_t kLongestReferenceName = 31;
static_assert(kMaxReferenceBody >= kLongestReferenceName, "the longest name of the table fits");

struct PendingReference {
  bool open;                              // an '&' has been read and is held
  unsigned char body[kMaxReferenceBody];  // the bytes after it so far
  std::size_t len;
};

inline bool is_reference_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// The value of a digit in `base` (kDecimal or kHexadecimal), or -1 for no digit of it. The
// hexadecimal letters stand for the values after the ten decimal digits.
int digit_value(unsigned char c, unsigned base) {
  unsigned v = c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + kDecimal
               : c >= 'A' && c <= 'F' ? c - 'A' + kDecimal
                                      : kHexadecimal;
  return v < base ? static_cast<int>(v) : -1;
}

// The number of a numeric reference `body` ("#123", "#x7B"), or false when it is none.
bool reference_number(const unsigned char* body, std::size_t len, unsigned long* value) {
  if (len < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::size_t first = hex ? 2 : 1;
  if (len == first || len - first > kMaxReferenceDigits) return false;
  *value = 0;
  for (std::size_t i = first; i < len; ++i) {
    const unsigned base = hex ? kHexadecimal : kDecimal;
    int digit = digit_value(body[i], base);
    if (digit < 0) return false;
    *value = *value * base + static_cast<unsigned>(digit);  // eight digits: no overflow
  }
  return true;
}

// The bytes that the reference `body` (between its '&' and its ';') stands for in the page's
// code, into `out`; false when it stays as written.
bool reference_bytes(const unsigned char* body, std::size_t len, std::string& out) {
  const bool utf8 = scan_options.utf8_page != 0;
  if (!utf8)
    for (const NamedReference& named : kNamedReferences)
      if (std::strlen(named.name) == len && std::memcmp(named.name, body, len) == 0) {
        out += static_cast<char>(named.c);
        return true;
      }
  unsigned long value = 0;
  if (reference_number(body, len, &value)) {
    if (value >= 1 && value <= kLastDecodedChar) {
      out += static_cast<char>(value);
      return true;
    }
    const char32_t c = numeric_reference_char(value);
    if (utf8) {
      char bytes[4];
      out.append(bytes, utf8_encode(c, bytes));
      return true;
    }
    append_sjis_or_reference(c, out);  // a number that is no character: U+FFFD, "&#65533;"
    return true;
  }
  const std::string_view chars = named_reference(body, len);
  if (chars.empty()) return false;
  if (utf8) {
    out.append(chars);
  } else {
    out += sjis_with_references(chars);
  }
  return true;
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
      std::string decoded;
      if (reference_bytes(ref.body, ref.len, decoded)) {
        ref.open = false;
        for (char d : decoded) take_value_byte(target, static_cast<unsigned char>(d));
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

// Reads the attributes of the tag `tag` through its '>' into the record begun (for a tag
// without a record, none is). Returns the kMark flags of the tag.
std::uint32_t read_attributes(std::uint8_t tag) {
  std::uint32_t marks = 0;
  std::uint64_t seen = 0;
  if (skip_rest_of_name()) return marks;
  unsigned char c = read_page_char();
  for (;;) {
    while (is_tag_blank(c) || c == '/') c = read_page_char();
    if (c == '>') return marks;
    AttributeName name = {{}, 0};
    c = read_name(c, name);
    while (is_tag_blank(c)) c = read_page_char();
    ValueTarget target = begin_value(kept_attribute(tag, name, seen), marks);
    if (c != '=') {  // no value: an empty one, and `c` begins what follows
      finish_value(target);
      continue;
    }
    if (read_value(target)) return marks;
    c = read_page_char();
  }
}

// Reads textarea content into the open string: the bytes before "</textarea" (any case), but
// for one newline right after the start tag, with character references decoded as in values.
// Returns true at "</textarea", false when the page ended first.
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

// A control inside a disabled fieldset is disabled as if it said so itself.
void add_fieldset_disabled() {
  if (fieldset_disables()) record_add_flags(kFlagDisabled);
}

}  // namespace

void write_form_header() {
  begin_element(kKindFormHeader, kMethodGet);
  read_attributes(kTagForm);
  if (!record_has_string(kStringAction)) {  // no action: an empty one
    open_string(kStringAction);
    close_string();
  }
  commit_record();
}

void write_input_record() {
  begin_element(kKindInput, kTypeText);
  read_attributes(kTagInput);
  const ControlOwner owner = place_control_record();
  if (owner == ControlOwner::kNoForm) return;
  add_fieldset_disabled();
  add_default_on();
  if (form_file.record[1] == kTypeText) form_file.has_text_field = 1;
  take_label(kLabelWord);
  if (owner == ControlOwner::kForeign) end_foreign_control();
}

void add_default_on() {
  if (form_file.record[1] != kTypeCheckbox && form_file.record[1] != kTypeRadio) return;
  if (record_has_string(kStringValue)) return;
  open_string(kStringValue);
  put_string_bytes(reinterpret_cast<const unsigned char*>("on"), 2);
  close_string();
}

int write_select_record() {
  begin_element(kKindSelect, 0);
  read_attributes(kTagSelect);
  const ControlOwner owner = place_control_record();
  if (owner == ControlOwner::kNoForm) return -1;
  add_fieldset_disabled();
  std::string name;
  if (!record_string(kStringName, &name) || name.empty()) {
    drop_record();
    end_foreign_control();
    return -1;
  }
  commit_record();
  return owner == ControlOwner::kForeign ? 1 : 0;
}

void write_option_record() {
  begin_element(kKindOption, 0);
  read_attributes(kTagOption);
  if (optgroup_disables()) record_add_flags(kFlagDisabled);
  take_label(kLabelRun);
}

void write_button_record() {
  begin_element(kKindInput, kTypeSubmit);
  record_add_flags(kFlagButton);
  read_attributes(kTagButton);
  const ControlOwner owner = place_control_record();
  if (owner == ControlOwner::kNoForm) return;
  add_fieldset_disabled();
  take_label(kLabelRun);
  if (owner == ControlOwner::kForeign) end_foreign_control();  // its content stays behind
}

void end_button_label() {
  if (text_run.label_pending == kLabelRun) end_label();
}

void read_fieldset_tag() { open_fieldset((read_attributes(kTagFieldset) & kFlagDisabled) != 0); }

void read_optgroup_tag() { open_optgroup((read_attributes(kTagOptgroup) & kFlagDisabled) != 0); }

bool write_textarea_record() {
  begin_element(kKindInput, kTypeText);
  record_add_flags(kFlagTextarea);
  read_attributes(kTagTextarea);
  const ControlOwner owner = place_control_record();
  add_fieldset_disabled();
  open_string(kStringValue);
  const bool closed = read_textarea_content();  // passed over also for no form's
  close_string();
  if (closed) skip_to('>');  // the rest of the end tag
  if (owner == ControlOwner::kNoForm) {
    drop_record();
    return closed;
  }
  form_file.has_text_field = 1;
  take_label(kLabelWord);
  if (owner == ControlOwner::kForeign) end_foreign_control();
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
  // The byte order mark and the HTTP header come before any meta tag, as in browsers.
  if (charset_locked) return;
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

// Test support: a second scanner, written plainly from the scanning rules, that reads a page
// one byte at a time and builds the form files in memory. The differential tests hold the
// real scanner, with its buffer searches and run copies, to exactly the bytes it gives.
// Touches no file and no global state of the real scanner.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/form_format.h"
#include "common/html_references.h"
#include "common/limits.h"
#include "platform/sjis_encode.h"

namespace scan_reference {

// What a scan leaves behind.
struct Result {
  std::map<std::string, std::string> files;  // form file name -> its bytes
  int forms = 0;                             // form_count at the end
  int marks = 0;                             // progress marks printed
  bool ended_in_tag = false;                 // the page ended inside a tag: "unexpect EOF"
  bool string_too_long = false;              // a string passed kMaxString: the scan ended
  bool record_too_long = false;              // a record passed kMaxRecord: the scan ended
  int charset = 3;                           // charset_code at the end
};

namespace detail {

constexpr int kNameWidth = 8;
constexpr int kTags = 24;
constexpr const char* kNames[kTags] = {
    "!--     ", "br      ", "form    ", "input   ", "option  ", "select  ", "meta    ", "a       ",
    "p       ", "table   ", "tr      ", "textarea", "button  ", "fieldset", "legend  ", "optgroup",
    "a       ", "form    ", "select  ", "html    ", "button  ", "fieldset", "legend  ", "optgroup",
};
constexpr int kEndTags = 16;
constexpr int kP = 8;
constexpr int kNoTag = -1;
constexpr int kPageEnd = 255;

// The form files' layout, written out here as the format describes it; the kinds and flags
// by the one names the format gives them (common/form_format.h).
const std::string kSignature = "VF\x02S";  // 'V' 'F', the version, Shift-JIS
constexpr std::size_t kHead = 10;          // kind, subtype, flags (4), length (4)

struct EndInTag {};  // thrown where the real scanner ends the program
struct StringTooLong {};
struct RecordTooLong {};

inline int fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct Scanner {
  const std::string& page;
  bool every_form;
  bool utf8;  // the page is UTF-8 as it came: its files say so, its references decode so

  // The page as a text stream.
  std::size_t at = 0;
  bool page_over = false;

  // The text-run writer. The label: 0 none, 1 an input's (to its first blank or newline),
  // 2 an option's (to the next 0); the record waits in `rec` meanwhile.
  bool blank_pending = false;
  std::int8_t line_state = 0;
  int label = 0;
  int name_end = 0;

  // Disabled by what encloses a control: fieldsets open, the depth of the outermost disabled
  // one (0: none), where its first legend stands (0 not yet, 1 inside, 2 after) and at which
  // depth it began; an open disabled optgroup.
  unsigned fieldsets = 0, disabled_at = 0, legend_depth = 0;
  int legend = 0;
  bool disabled_optgroup = false;

  // The form being written.
  std::string data;                    // its data file's bytes
  std::vector<std::uint64_t> offsets;  // its records' offsets
  bool has_text = false;

  // The record being assembled, head first, its strings each ended by a 0; the label string
  // being taken has no 0 yet.
  std::string rec;
  bool form_open = false;

  // Controls of another form than the one they stand in (by their form attribute), or of no
  // form they stand in: the pair of foreign controls, each after an owner record. While it is
  // being written its state is the one above, the form's is kept in `other`, and back.
  struct WriteState {
    bool blank_pending = false;
    std::int8_t line_state = 0;
    int label = 0;
    std::size_t label_at = 0;
    std::string data;
    std::vector<std::uint64_t> offsets;
    bool has_text = false;
    std::string rec;
  } other;
  bool foreign_active = false, foreign_created = false;
  std::string form_id;  // the id of the form being written

  Result result;

  Scanner(const std::string& p, bool every, bool in_utf8)
      : page(p), every_form(every), utf8(in_utf8) {}

  // One byte of the page: a CR LF or a CR alone is a newline, a Ctrl-Z ends the page.
  int get() {
    if (!page_over && at < page.size()) {
      unsigned char c = static_cast<unsigned char>(page[at++]);
      if (c != 0x1A) {
        if (c != '\r') return c;
        if (at < page.size() && page[at] == '\n') ++at;
        return '\n';
      }
    }
    page_over = true;
    return -1;
  }
  unsigned char get_in_tag() {
    int c = get();
    if (c < 0) throw EndInTag{};
    return static_cast<unsigned char>(c);
  }

  // Where text goes: into the label being taken, else into the data file.
  void text(unsigned char c) {
    if (label == 0) {
      data += static_cast<char>(c);
      return;
    }
    rec += static_cast<char>(c);
    if (rec.size() - label_at > kMaxString) throw StringTooLong{};
  }
  std::size_t label_at = 0;  // where the label's bytes begin in rec
  void end_label() {
    if (label == 0) return;
    label = 0;
    rec += '\0';
    if (rec.size() > kMaxRecord) throw RecordTooLong{};
    commit();
  }

  void put_text(unsigned char c) {
    if (c == '\t') c = ' ';
    if (c == ' ' || c == '\n') {
      if (blank_pending) return;
      blank_pending = true;
      text(c);
      if (label == 1) end_label();
      return;
    }
    if (c != 0 && line_state > 1) {
      end_label();
      data += '\0';
      offsets.push_back(data.size());
      data += std::string(kHead, '\0');
      data[data.size() - kHead] = static_cast<char>(kKindBreak);
    }
    if (c == 0) end_label();
    blank_pending = false;
    line_state = 0;
    text(c);
  }

  // The name after '<' (or "</"), its first byte `first` already read and folded.
  int match(int first, int lo, int hi, bool& in_tag) {
    std::string read(1, static_cast<char>(first));
    int cand = lo;
    while (cand < hi && kNames[cand][0] != first) ++cand;
    if (cand == hi) return kNoTag;
    for (int pos = 1; pos < kNameWidth; ++pos) {
      int b = get();
      if (b < 0) return kPageEnd;
      int c = fold(b);
      if (c == '\t' || c == '\n' || c == '\f') c = ' ';  // a blank after a name, as ' '
      read += static_cast<char>(c);
      if (kNames[cand][pos] != c) {
        int next = cand + 1;
        while (next < hi && std::memcmp(kNames[next], read.data(), read.size()) != 0) ++next;
        if (next == hi) {
          if (c != '>') return kNoTag;
          if (cand == kP) {
            name_end = '>';
            return kP;
          }
          in_tag = false;
          return kNoTag;
        }
        cand = next;
      }
      if (pos + 1 == kNameWidth || kNames[cand][pos + 1] == ' ') {
        name_end = fold(b);
        return cand;
      }
    }
    return kNoTag;
  }

  int next_tag(bool write_text) {
    bool in_tag = false;
    for (;;) {
      int b = get();
      if (b < 0) return kPageEnd;
      if (b == '&' && !in_tag && write_text) {
        for (int i = 0; i < 5; ++i) {
          b = get();
          if (b < 0) return kPageEnd;
          if (b == ';') break;
        }
        b = get();
        if (b < 0) return kPageEnd;
      }
      if (b == '<' && !in_tag) {
        in_tag = true;
        b = get();
        if (b < 0) return kPageEnd;
        int lo = 0, hi = kEndTags;
        if (b == '/') {
          b = get();
          if (b < 0) return kPageEnd;
          lo = kEndTags;
          hi = kTags;
        }
        int code = match(fold(b), lo, hi, in_tag);
        if (code != kNoTag) return code;
        continue;
      }
      if (!in_tag && write_text) put_text(static_cast<unsigned char>(b));
      if (b == '>' && in_tag) in_tag = false;
    }
  }

  int skip_to(unsigned char stop) {
    for (;;) {
      unsigned char c = get_in_tag();
      if (c == '>') return 1;
      if (c == stop) return 0;
    }
  }
  // Reads until the last three bytes read (folded when `folded` is set) are `tail`.
  void skip_through(const char* tail, bool folded, const char* before = "\1\1") {
    char last[4] = {'\1', before[0], before[1], '\0'};
    do {
      unsigned char c = get_in_tag();
      last[0] = last[1];
      last[1] = last[2];
      last[2] = static_cast<char>(folded ? fold(c) : c);
    } while (std::strcmp(last, tail) != 0);
  }
  void skip_select() {
    do skip_to('<');
    while (get_in_tag() != '/');
    skip_through("sel", true);
    skip_to('>');
  }

  // --- records ------------------------------------------------------------------------------

  void begin(unsigned char kind, unsigned char subtype) {
    put_text(0);
    rec.assign(kHead, '\0');
    rec[0] = static_cast<char>(kind);
    rec[1] = static_cast<char>(subtype);
  }
  unsigned char subtype() const { return static_cast<unsigned char>(rec[1]); }
  void set_flag(unsigned bit) { rec[2] = static_cast<char>(rec[2] | bit); }
  // The tags of the record's strings, in order.
  std::vector<char> tags() const {
    std::vector<char> out;
    for (std::size_t i = kHead; i < rec.size(); i = rec.find('\0', i) + 1) out.push_back(rec[i]);
    return out;
  }
  bool has(char tag) const {
    for (char t : tags())
      if (t == tag) return true;
    return false;
  }
  void place(char tag, const std::string& value) {
    std::string kept;
    for (char c : value)
      if (c != '\0') kept += c;
    if (kept.size() > kMaxString) throw StringTooLong{};
    rec += tag + kept + '\0';
    if (rec.size() > kMaxRecord) throw RecordTooLong{};
  }
  void take_label(int kind) {
    rec += 'l';
    label_at = rec.size();
    label = kind;
  }
  void commit() {
    const std::size_t length = rec.size() - kHead;
    for (int i = 0; i < 4; ++i) rec[6 + i] = static_cast<char>(length >> (8 * i));
    offsets.push_back(data.size());
    data += rec;
  }

  // --- the attribute loop -------------------------------------------------------------------

  static bool blank(int c) { return c == ' ' || c == '\t' || c == '\n'; }
  static std::string lower(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(fold(static_cast<unsigned char>(c)));
    return out;
  }
  static bool all_digits(const std::string& s, const char* digits) {
    return !s.empty() && s.size() <= 8 && s.find_first_not_of(digits) == std::string::npos;
  }
  // What a reference stands for, `body` being what stands between '&' and ';'; "" when it is
  // not one that is decoded. In a UTF-8 page: the characters in UTF-8. In a Shift-JIS page: the
  // markup's five and nbsp (a blank) and numbers up to 0x7F as bytes, other characters in
  // Shift-JIS or as "&#N;", a number that is no character as U+FFFD.
  std::string reference(const std::string& body) const {
    const char* names[] = {"amp", "lt", "gt", "quot", "apos", "nbsp"};
    const char chars[] = {'&', '<', '>', '"', '\'', ' '};
    if (!utf8)
      for (int i = 0; i < 6; ++i)
        if (body == names[i]) return std::string(1, chars[i]);
    bool number = false;
    unsigned long n = 0;
    if (body.size() > 2 && body[0] == '#' && (body[1] == 'x' || body[1] == 'X') &&
        all_digits(body.substr(2), "0123456789abcdefABCDEF")) {
      number = true;
      n = std::stoul(body.substr(2), nullptr, 16);
    } else if (body.size() > 1 && body[0] == '#' && all_digits(body.substr(1), "0123456789")) {
      number = true;
      n = std::stoul(body.substr(1), nullptr, 10);
    }
    if (number) {
      if (n >= 1 && n <= 0x7F) return std::string(1, static_cast<char>(n));
      const char32_t c = numeric_reference_char(n);
      if (utf8) return utf8_of(c);
      return sjis_with_references(utf8_of(c));
    }
    if (body.size() > 32 ||
        body.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
      return "";
    const std::string_view named_chars =
        named_reference(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    if (named_chars.empty()) return "";
    return utf8 ? std::string(named_chars) : sjis_with_references(named_chars);
  }
  std::string signature() const { return utf8 ? std::string("VF\x02U") : kSignature; }
  static std::string utf8_of(char32_t c) {
    char bytes[4];
    return std::string(bytes, utf8_encode(c, bytes));
  }
  // A value with its character references decoded; every other '&' stays as written.
  std::string decode(const std::string& raw) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      std::size_t semi = raw[i] == '&' ? raw.find(';', i + 1) : std::string::npos;
      std::string c = semi == std::string::npos ? "" : reference(raw.substr(i + 1, semi - i - 1));
      if (!c.empty()) {
        out += c;
        i = semi;
      } else {
        out += raw[i];
      }
    }
    return out;
  }

  struct Attribute {
    std::string name, value;  // the name folded, the value decoded
  };
  // Reads a tag from right after its recognised name through its '>'.
  std::vector<Attribute> tag_attributes() {
    std::vector<Attribute> list;
    unsigned char c;
    do {  // the rest of a longer name
      c = get_in_tag();
      if (c == '>') return list;
    } while (!blank(c));
    c = get_in_tag();
    for (;;) {
      while (blank(c) || c == '/') c = get_in_tag();
      if (c == '>') return list;
      Attribute a;
      do {
        a.name += static_cast<char>(fold(c));
        c = get_in_tag();
      } while (!blank(c) && c != '/' && c != '=' && c != '>');
      while (blank(c)) c = get_in_tag();
      if (c != '=') {
        list.push_back(a);
        continue;
      }
      c = get_in_tag();
      while (blank(c)) c = get_in_tag();
      std::string raw;
      if (c == '"' || c == '\'') {
        const unsigned char quote = c;
        while ((c = get_in_tag()) != quote) raw += static_cast<char>(c);
        a.value = decode(raw);
        list.push_back(a);
        c = get_in_tag();
        continue;
      }
      while (!blank(c) && c != '>') {
        raw += static_cast<char>(c);
        c = get_in_tag();
      }
      a.value = decode(raw);
      list.push_back(a);
      if (c == '>') return list;
    }
  }
  static char type_letter(const std::string& value) {
    const std::map<std::string, char> letters = {
        {"text", 't'},  {"password", 'p'}, {"hidden", 'h'}, {"submit", 's'}, {"checkbox", 'c'},
        {"radio", 'a'}, {"reset", 'e'},    {"image", 'i'},  {"file", 'f'},   {"button", 'b'},
    };
    auto it = letters.find(lower(value));
    return it == letters.end() ? 't' : it->second;
  }
  // The tag's attributes into the record begun; only the first of a name counts. Returns
  // whether a fieldset or optgroup tag says disabled.
  bool attributes(const std::string& tag) {
    std::vector<std::string> seen;
    bool disabled = false;
    for (const Attribute& a : tag_attributes()) {
      const std::string& n = a.name;
      if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
      seen.push_back(n);
      if (n == "disabled") {
        if (tag == "fieldset" || tag == "optgroup")
          disabled = true;
        else if (tag != "form")
          set_flag(kFlagDisabled);
      }
      if (n == "form" &&
          (tag == "input" || tag == "select" || tag == "textarea" || tag == "button"))
        place('o', a.value);
      if (tag == "form") {
        if (n == "action") place('a', a.value);
        if (n == "enctype") place('e', a.value);
        if (n == "accept-charset") place('c', a.value);
        if (n == "id") place('i', a.value);
        if (n == "method") rec[1] = lower(a.value) == "post" ? 'p' : 'g';
      } else if (tag == "input") {
        if (n == "type") rec[1] = type_letter(a.value);
        if (n == "checked") set_flag(kFlagChecked);
        if (n == "name" || n == "value") place(n[0], a.value);
        if (n == "alt") place('t', a.value);
      } else if (tag == "select") {
        if (n == "name") place('n', a.value);
        if (n == "multiple") set_flag(kFlagMultiple);
        if (n == "size" && size_above_one(a.value)) set_flag(kFlagListBox);
      } else if (tag == "option") {
        if (n == "value") place('v', a.value);
        if (n == "selected") set_flag(kFlagSelected);
      } else if (tag == "textarea") {
        if (n == "name") place('n', a.value);
      } else if (tag == "button") {
        if (n == "type")
          rec[1] = lower(a.value) == "reset" ? 'e' : lower(a.value) == "button" ? 'b' : 's';
        if (n == "name" || n == "value") place(n[0], a.value);
      }
    }
    return disabled;
  }
  // A size as a browser reads a number, from the value's first eight bytes.
  static bool size_above_one(const std::string& value) {
    std::string v = value.substr(0, 8);
    std::size_t i = v.find_first_not_of(" \t\n\f\r");
    if (i == std::string::npos) return false;
    if (v[i] == '+') ++i;
    unsigned n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10 + (v[i] - '0');
    return n > 1;
  }
  void fieldset_disabled() {
    if (disabled_at != 0 && legend != 1) set_flag(kFlagDisabled);
  }

  void form_header() {
    begin(kKindFormHeader, 'g');
    attributes("form");
    if (!has('a')) place('a', "");
    commit();
  }
  void input() {
    begin(kKindInput, 't');
    attributes("input");
    const int owner = place_control();
    if (owner == 2) return;
    fieldset_disabled();
    if ((subtype() == 'c' || subtype() == 'a') && !has('v')) place('v', "on");
    if (subtype() == 't') has_text = true;
    take_label(1);
    if (owner == 1) end_foreign();
  }
  // 0 the form's, 1 another form's (the pair still in hand), -1 no record.
  int select() {
    begin(kKindSelect, 0);
    attributes("select");
    const int owner = place_control();
    if (owner == 2) return -1;
    fieldset_disabled();
    std::string n;
    if (!string_of('n', n) || n.empty()) {
      end_foreign();
      return -1;
    }
    commit();
    return owner;
  }
  void option() {
    begin(kKindOption, 0);
    attributes("option");
    if (disabled_optgroup) set_flag(kFlagDisabled);
    take_label(2);
  }
  void button() {
    begin(kKindInput, 's');
    set_flag(kFlagButton);
    attributes("button");
    const int owner = place_control();
    if (owner == 2) return;
    fieldset_disabled();
    take_label(2);
    if (owner == 1) end_foreign();
  }
  // Textarea content: the bytes before "</textarea" (any case) into `raw`; false when the
  // page ended first.
  bool textarea_content(std::string& raw) {
    const std::string end = "</textarea";
    for (int b; (b = get()) >= 0;) {
      raw += static_cast<char>(b);
      if (raw.size() >= end.size() && lower(raw.substr(raw.size() - end.size())) == end) {
        raw.resize(raw.size() - end.size());
        return true;
      }
    }
    return false;
  }
  // A text field whose value is the content; false when the page ended inside the content.
  bool textarea() {
    begin(kKindInput, 't');
    set_flag(kFlagTextarea);
    attributes("textarea");
    const int owner = place_control();
    fieldset_disabled();
    std::string raw;
    const bool closed = textarea_content(raw);
    if (!raw.empty() && raw[0] == '\n') raw.erase(0, 1);
    place('v', decode(raw));
    if (closed) skip_to('>');
    if (owner == 2) return closed;
    has_text = true;
    take_label(1);
    if (owner == 1) end_foreign();
    return closed;
  }

  // --- foreign controls --------------------------------------------------------------------

  void swap_state() {
    std::swap(blank_pending, other.blank_pending);
    std::swap(line_state, other.line_state);
    std::swap(label, other.label);
    std::swap(label_at, other.label_at);
    std::swap(data, other.data);
    std::swap(offsets, other.offsets);
    std::swap(has_text, other.has_text);
    std::swap(rec, other.rec);
    foreign_active = !foreign_active;
  }
  void take_pair() {
    if (foreign_active) return;
    swap_state();
    if (!foreign_created) {
      blank_pending = false;
      line_state = 0;
      label = 0;
      data = signature();
      offsets.clear();
      has_text = false;
      foreign_created = true;
    }
  }
  bool string_of(char tag, std::string& out) const {
    for (std::size_t i = kHead; i < rec.size(); i = rec.find('\0', i) + 1)
      if (rec[i] == tag) {
        out = rec.substr(i + 1, rec.find('\0', i) - i - 1);
        return true;
      }
    return false;
  }
  // 0: the form's own; 1: went to the pair, after its owner record; 2: no form's (dropped).
  int place_control() {
    std::string owner;
    const bool named = string_of('o', owner);
    if (!form_open && !named) return 2;
    if (form_open && (!named || (!owner.empty() && owner == form_id))) return 0;
    std::string control = rec;
    take_pair();
    rec = control;
    put_text(0);
    rec.assign(kHead, '\0');
    rec[0] = static_cast<char>(kKindOwner);
    place('o', owner);
    place('k', std::to_string(result.forms));
    commit();
    put_text(0);
    rec = control;
    return 1;
  }
  void end_foreign() {
    if (!foreign_active) return;
    end_label();
    swap_state();
  }
  void close_pair() {
    if (!foreign_created) return;
    take_pair();
    end_label();
    data += '\0';
    result.files[name('d', 0)] = data;
    result.files[name('i', 0)] = index_bytes();
    swap_state();
  }
  // The options of another form's select, through its end tag: 0, or the tag that ended it.
  int foreign_select() {
    for (;;) {
      int code = next_tag(true);
      switch (code) {
        case 4: option(); break;
        case 15: disabled_optgroup = attributes("optgroup"); break;
        case 0: skip_through("-->", false, "--"); break;
        case 23:
          disabled_optgroup = false;
          skip_to('>');
          break;
        case 18:
          put_text(0);
          disabled_optgroup = false;
          skip_to('>');
          return 0;
        case 3:
        case 5:
        case 11:
        case 12:
        case 2:
        case 17:
        case 19:
        case kPageEnd:
          put_text(0);
          disabled_optgroup = false;
          return code;
        default:
          if (code != kP || name_end != '>') skip_to('>');
      }
    }
  }
  // A field outside a form: 0, the code of the tag that ended a select, or kPageEnd when the
  // page ended inside a textarea.
  int field_outside(int code) {
    int next = 0;
    if (code == 3) input();
    if (code == 12) button();
    if (code == 11 && !textarea()) next = kPageEnd;
    if (code == 5 && select() == 1) next = foreign_select();
    end_foreign();
    return next;
  }

  void meta() {
    std::string text;
    while (text.size() < 128) {
      char c = static_cast<char>(fold(get_in_tag()));
      text += c;
      if (c == '>') break;
    }
    std::size_t charset = text.find("charset");
    if (charset == std::string::npos) return;
    auto after = [&](const char* word) {
      std::size_t at_word = text.find(word);
      return at_word != std::string::npos && at_word > charset;
    };
    if (after("2022-jp")) {
      result.charset = 1;
    } else if (after("shift") || after("sjis")) {
      result.charset = 0;
    } else if (after("utf-8") || after("utf8")) {
      result.charset = 4;
    } else {
      if (after("euc")) result.charset = 2;
      if (after("jis")) result.charset = 1;
    }
  }

  // --- forms --------------------------------------------------------------------------------

  static std::string name(char which, int form) {
    return std::string("tmp_") + which +
           (form >= 1 && form <= 26 ? std::string(1, static_cast<char>('@' + form))
                                    : std::to_string(form)) +
           ".$$$";
  }
  void open_form() {
    has_text = false;
    form_open = true;
    data = signature();
  }
  std::string index_bytes() const {
    std::string index;
    for (std::uint64_t o : offsets)
      for (int i = 0; i < 8; ++i) index += static_cast<char>(o >> (8 * i));
    return index;
  }
  void close_form() {
    end_label();
    data += '\0';
    result.files[name('d', result.forms)] = data;
    result.files[name('i', result.forms)] = every_form || has_text ? index_bytes() : "";
    offsets.clear();
    form_open = false;
    form_id.clear();
  }

  // One form; false when the page is over.
  bool scan_form() {
    for (int next = 0;;) {
      int code = next ? next : next_tag(false);
      next = 0;
      if (code == 6) meta();
      if (code == 0) skip_through("-->", false, "--");
      if (code == 19 || code == kPageEnd) return false;
      if (code == 2) break;
      if (code == 17) skip_to('>');
      if (code == 3 || code == 5 || code == 11 || code == 12) next = field_outside(code);
    }
    ++result.forms;
    open_form();
    fieldsets = disabled_at = legend_depth = 0;
    legend = 0;
    disabled_optgroup = false;
    form_header();
    form_id.clear();
    string_of('i', form_id);
    for (int next = 0;;) {
      const int code = next ? next : next_tag(true);
      next = 0;
      switch (code) {
        case 0: skip_through("-->", false, "--"); break;
        case 1:
          skip_to('>');
          line_state = static_cast<std::int8_t>(line_state + 1);
          break;
        case 2: skip_to('>'); break;  // a form inside a form is dropped
        case 17:
          skip_to('>');
          close_form();
          return true;
        case 3: input(); break;
        case 4: option(); break;
        case 5: {
          const int r = select();
          if (r < 0) skip_select();
          if (r > 0) {
            next = foreign_select();
            end_foreign();
          }
          break;
        }
        case 6:
        case 7:
        case 16: skip_to('>'); break;
        case 12: button(); break;
        case 13:
          fieldsets++;
          if (attributes("fieldset") && disabled_at == 0) {
            disabled_at = fieldsets;
            legend = 0;
          }
          break;
        case 14:
          if (disabled_at != 0 && legend == 0 && fieldsets == disabled_at) {
            legend = 1;
            legend_depth = fieldsets;
          }
          skip_to('>');
          break;
        case 15: disabled_optgroup = attributes("optgroup"); break;
        case 20:
          if (label == 2) end_label();
          skip_to('>');
          break;
        case 21:
          if (fieldsets > 0) {
            if (fieldsets == disabled_at) disabled_at = 0;
            --fieldsets;
          }
          skip_to('>');
          break;
        case 22:
          if (legend == 1 && fieldsets == legend_depth) legend = 2;
          skip_to('>');
          break;
        case 23:
          disabled_optgroup = false;
          skip_to('>');
          break;
        case 8:
          if (name_end != '>') skip_to('>');
          line_state = 5;
          break;
        case 9:
        case 10:
          skip_to('>');
          line_state = 5;
          break;
        case 11:
          if (!textarea()) {  // the page ended inside the content
            ++result.marks;
            close_form();
            return false;
          }
          break;
        case 18:
          put_text(0);
          disabled_optgroup = false;
          skip_to('>');
          break;
        default:  // 19 and the end of the page
          close_form();
          return false;
      }
      ++result.marks;
    }
  }

  // The files of a form the program ended in are on disk as far as they were written.
  // ... and the pair of foreign controls as far as it was written.
  void left_open() {
    if (foreign_active) swap_state();
    if (form_open) {
      result.files[name('d', result.forms)] = data;
      result.files[name('i', result.forms)] = index_bytes();
    }
    if (foreign_created) {
      swap_state();
      result.files[name('d', 0)] = data;
      result.files[name('i', 0)] = index_bytes();
      swap_state();
    }
  }
  void run() {
    try {
      while (scan_form()) {
      }
      close_pair();
    } catch (const EndInTag&) {
      result.ended_in_tag = true;
      left_open();
    } catch (const StringTooLong&) {
      result.string_too_long = true;
      left_open();
    } catch (const RecordTooLong&) {
      result.record_too_long = true;
      left_open();
    }
  }
};

}  // namespace detail

// Scans `page` with every_form set to `every_form`, as a UTF-8 page that was not converted when
// `utf8` is set; charset_code starts undetermined (3).
inline Result scan(const std::string& page, bool every_form, bool utf8 = false) {
  detail::Scanner scanner(page, every_form, utf8);
  scanner.run();
  return scanner.result;
}

}  // namespace scan_reference

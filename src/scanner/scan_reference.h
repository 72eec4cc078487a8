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

namespace scan_reference {

// What a scan leaves behind.
struct Result {
  std::map<std::string, std::string> files;  // form file name -> its bytes
  int forms = 0;                             // form_count at the end
  int marks = 0;                             // progress marks printed
  bool ended_in_tag = false;                 // the page ended inside a tag: "unexpect EOF"
  int charset = 3;                           // charset_code at the end
};

namespace detail {

constexpr int kNameWidth = 8;
constexpr int kTags = 16;
constexpr const char* kNames[kTags] = {
    "!--     ", "br      ", "form    ", "input   ", "option  ", "select  ", "meta    ",
    "a       ", "p       ", "table   ", "tr      ", "textarea", "a       ", "form    ",
    "select  ", "html    ",
};
constexpr int kEndTags = 12;
constexpr int kP = 8;
constexpr int kNoTag = -1;
constexpr int kPageEnd = 255;

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kKeptString = 79;
constexpr std::size_t kDataLimit = 65535;  // data files stay below 64 KB
constexpr std::size_t kRecords = 1024;
constexpr int kForms = 26;

struct EndInTag {};  // thrown where the real scanner ends the program

inline int fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct Scanner {
  const std::string& page;
  bool every_form;

  // The page as a text stream.
  std::size_t at = 0;
  bool page_over = false;

  // The text-run writer.
  bool blank_pending = false;
  std::int8_t line_state = 0;
  bool label_pending = false;
  int name_end = 0;

  // The form being written.
  std::string data;                   // its data file's bytes
  std::vector<std::uint16_t> offsets; // its records' offsets
  bool full = false;                  // the data file reached its limit
  bool has_text = false;

  // The record being assembled, header first, its strings each ended by a 0; the open string
  // (not ended yet) starts at open_at.
  std::string rec;
  std::size_t open_at = 0;
  bool is_open = false, capped = false;
  bool form_open = false;

  Result result;

  Scanner(const std::string& p, bool every) : page(p), every_form(every) {}

  // One byte of the page: CRs are dropped, a Ctrl-Z ends it.
  int get() {
    while (!page_over && at < page.size()) {
      unsigned char c = static_cast<unsigned char>(page[at++]);
      if (c == 0x1A) break;
      if (c != '\r') return c;
    }
    page_over = true;
    return -1;
  }
  unsigned char get_in_tag() {
    int c = get();
    if (c < 0) throw EndInTag{};
    return static_cast<unsigned char>(c);
  }

  bool room(std::size_t n) {
    if (!full && data.size() + n < kDataLimit) return true;
    full = true;
    return false;
  }

  void put_text(unsigned char c) {
    if (c == '\t') c = ' ';
    if (c == ' ' || c == '\n') {
      if (blank_pending) return;
      blank_pending = true;
      if (!room(label_pending ? 2 : 1)) return;
      data += static_cast<char>(c);
      if (label_pending) {
        data += '\0';
        label_pending = false;
      }
      return;
    }
    if (c != 0 && line_state > 1) {
      if (room(offsets.size() < kRecords ? 6 : 1)) {
        data += '\0';
        if (offsets.size() < kRecords) {
          offsets.push_back(static_cast<std::uint16_t>(data.size()));
          data += std::string("\x06\0\0\0\0", 5);
        }
        label_pending = false;
      }
    }
    if (c == 0) label_pending = false;
    blank_pending = false;
    line_state = 0;
    if (room(1)) data += static_cast<char>(c);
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
        name_end = c;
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
  void skip_through(const char* tail, bool folded) {
    char last[4] = "\1\1\1";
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

  bool fits(std::size_t n) const { return rec.size() + n <= kRecordBytes; }
  // Every string, the open one included, to its first kKeptString bytes.
  void cut_strings() {
    std::string out = rec.substr(0, 3);
    const std::size_t done_end = is_open ? open_at : rec.size();
    for (std::size_t from = 3; from < done_end;) {
      std::size_t end = rec.find('\0', from);
      if (end == std::string::npos || end > done_end) end = done_end;
      out += rec.substr(from, std::min(end - from, kKeptString));
      out += '\0';
      from = end + 1;
    }
    if (is_open) {
      std::string part = rec.substr(open_at);
      if (part.size() >= kKeptString) {
        part.resize(kKeptString);
        capped = true;
      }
      open_at = out.size();
      out += part;
    }
    rec = out;
  }
  void open_string(unsigned char tag) {
    std::size_t need = tag ? 2 : 1;
    is_open = false;
    if (!fits(need)) cut_strings();
    is_open = fits(need);
    capped = false;
    open_at = rec.size();
    if (is_open && tag) rec += static_cast<char>(tag);
  }
  void string_byte(unsigned char c) {
    if (!is_open || capped) return;
    if (!fits(2)) {
      cut_strings();
      if (capped || !fits(2)) {
        capped = true;
        return;
      }
    }
    rec += static_cast<char>(c);
  }
  void close_string() {
    if (is_open) rec += '\0';
    is_open = false;
  }
  void begin(unsigned char kind, unsigned char subtype) {
    put_text(0);
    rec.assign(3, '\0');
    rec[0] = static_cast<char>(kind);
    rec[1] = static_cast<char>(subtype);
    is_open = false;
  }
  unsigned char subtype() const { return static_cast<unsigned char>(rec[1]); }
  bool commit() {
    bool ok = !full && data.size() + rec.size() < kDataLimit;
    if (!ok) full = true;
    if (!ok || offsets.size() >= kRecords) return false;
    offsets.push_back(static_cast<std::uint16_t>(data.size()));
    data += rec;
    return true;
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
  // The character a reference stands for, `body` being what stands between '&' and ';'; 0 when
  // it is not one that is decoded.
  static int reference(const std::string& body) {
    const char* names[] = {"amp", "lt", "gt", "quot", "apos", "nbsp"};
    const char chars[] = {'&', '<', '>', '"', '\'', ' '};
    for (int i = 0; i < 6; ++i)
      if (body == names[i]) return chars[i];
    unsigned long n = 0;
    if (body.size() > 2 && body[0] == '#' && (body[1] == 'x' || body[1] == 'X') &&
        all_digits(body.substr(2), "0123456789abcdefABCDEF"))
      n = std::stoul(body.substr(2), nullptr, 16);
    else if (body.size() > 1 && body[0] == '#' && all_digits(body.substr(1), "0123456789"))
      n = std::stoul(body.substr(1), nullptr, 10);
    return n >= 1 && n <= 0x7F ? static_cast<int>(n) : 0;
  }
  // A value with its character references decoded; every other '&' stays as written.
  static std::string decode(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      std::size_t semi = raw[i] == '&' ? raw.find(';', i + 1) : std::string::npos;
      int c = semi == std::string::npos ? 0 : reference(raw.substr(i + 1, semi - i - 1));
      if (c != 0) {
        out += static_cast<char>(c);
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
  void place(unsigned char tag, const std::string& value) {
    open_string(tag);
    for (char c : value) string_byte(static_cast<unsigned char>(c));
    close_string();
  }
  static char type_letter(const std::string& value) {
    const std::map<std::string, char> letters = {
        {"text", 't'},     {"password", 'p'}, {"hidden", 'h'}, {"submit", 's'},
        {"checkbox", 'c'}, {"radio", 'a'},    {"reset", 'e'},  {"image", 'i'},
        {"file", 'f'},     {"button", 'b'},
    };
    auto it = letters.find(lower(value));
    return it == letters.end() ? 't' : it->second;
  }
  // The tag's attributes into the record begun; whether the one untagged string was placed.
  bool attributes(const std::string& tag) {
    bool placed = false;
    for (const Attribute& a : tag_attributes()) {
      const std::string& n = a.name;
      if (tag == "form") {
        if (n == "action" && !placed) place(0, a.value);
        if (n == "action") placed = true;
        if (n == "method") rec[1] = lower(a.value) == "post" ? 'p' : 'g';
        if (n == "enctype") rec[2] = a.value.empty() ? 0 : static_cast<char>(fold(a.value[0]));
      } else if (tag == "input") {
        if (n == "type") rec[1] = type_letter(a.value);
        if (n == "checked") rec[2] = 1;
        if (n == "name" || n == "value") place(static_cast<unsigned char>(n[0]), a.value);
      } else if (tag == "select") {
        if (n == "name" && !placed) place(0, a.value);
        if (n == "name") placed = true;
        if (n == "multiple") rec[2] = 1;
      } else if (tag == "option") {
        if (n == "value") place('v', a.value);
        if (n == "selected") rec[2] = 1;
      } else if (tag == "textarea") {
        if (n == "name") place('n', a.value);
      }
    }
    return placed;
  }
  void default_on() {
    if (subtype() != 'c' && subtype() != 'a') return;
    for (std::size_t i = 3; i < rec.size() && rec.find('\0', i) != std::string::npos;
         i = rec.find('\0', i) + 1)
      if (rec[i] == 'v') return;
    make_room(4);
    rec += std::string("von\0", 4);
  }
  // Room for `n` more bytes after the record's complete strings: every string is cut to
  // kKeptString, then the last string loses its last byte, or goes when that is all.
  void make_room(std::size_t n) {
    if (!fits(n)) cut_strings();
    while (!fits(n)) {
      std::size_t last = rec.rfind('\0', rec.size() - 2);
      last = last == std::string::npos || last < 3 ? 3 : last + 1;
      if (rec.size() - last > 2) {
        rec.erase(rec.size() - 2, 1);
      } else {
        rec.resize(last);
      }
    }
  }

  void form_header() {
    begin(0x00, 'g');
    if (!attributes("form")) {
      open_string(0);
      close_string();
    }
    commit();
  }
  void input() {
    begin(0x10, 't');
    attributes("input");
    default_on();
    if (!commit()) return;
    label_pending = true;
    if (subtype() == 't') has_text = true;
  }
  bool select() {
    begin(0x20, 0);
    bool named = attributes("select") && rec.size() > 3 && rec[3] != 0;
    return named && commit();
  }
  void option() {
    begin(0x30, 0);
    attributes("option");
    commit();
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
    begin(0x10, 't');
    rec[2] = 2;  // the textarea's flag
    attributes("textarea");
    make_room(2);
    std::string raw;
    const bool closed = textarea_content(raw);
    if (!raw.empty() && raw[0] == '\n') raw.erase(0, 1);
    std::string content = decode(raw);
    content.erase(std::remove(content.begin(), content.end(), '\0'), content.end());
    place('v', content);
    if (closed) skip_to('>');
    if (!commit()) return closed;
    label_pending = true;
    has_text = true;
    return closed;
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
    return std::string("tmp_") + which + static_cast<char>('@' + form) + ".$$$";
  }
  void open_form() {
    has_text = full = false;
    form_open = true;
    data.clear();
  }
  void close_form() {
    data += '\0';
    result.files[name('d', result.forms)] = data;
    std::string index;
    if (every_form || has_text)
      for (std::uint16_t o : offsets) {
        index += static_cast<char>(o & 0xFF);
        index += static_cast<char>(o >> 8);
      }
    result.files[name('i', result.forms)] = index;
    offsets.clear();
    form_open = false;
  }

  // One form; false when the page is over.
  bool scan_form() {
    label_pending = false;
    for (;;) {
      int code = next_tag(false);
      if (code == 6) meta();
      if (code == 15 || code == kPageEnd) return false;
      if (code == 2) break;
      if (code == 11) {  // a textarea: its content is passed over
        skip_to('>');
        std::string content;
        if (!textarea_content(content)) return false;
        skip_to('>');
      }
    }
    if (result.forms >= kForms) return false;
    ++result.forms;
    open_form();
    form_header();
    for (;;) {
      switch (next_tag(true)) {
        case 0: skip_through("-->", false); break;
        case 1:
          skip_to('>');
          line_state = static_cast<std::int8_t>(line_state + 1);
          break;
        case 2:
        case 13:
          skip_to('>');
          close_form();
          return true;
        case 3: input(); break;
        case 4: option(); break;
        case 5:
          if (!select()) skip_select();
          break;
        case 6:
        case 12: skip_to('>'); break;
        case 7: skip_through("/a>", true); break;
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
        case 14:
          put_text(0);
          skip_to('>');
          break;
        default:  // 15 and the end of the page
          close_form();
          return false;
      }
      ++result.marks;
    }
  }

  void run() {
    try {
      while (scan_form()) {
      }
    } catch (const EndInTag&) {
      result.ended_in_tag = true;
      if (form_open) result.files[name('d', result.forms)] = data;  // on disk at the end
    }
  }
};

}  // namespace detail

// Scans `page` with every_form set to `every_form`; charset_code starts undetermined (3).
inline Result scan(const std::string& page, bool every_form) {
  detail::Scanner scanner(page, every_form);
  scanner.run();
  return scanner.result;
}

}  // namespace scan_reference

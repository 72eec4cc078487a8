// Test support for the dialogue: builds form files the way the scanner lays them out, and
// plays them in a child process with scripted standard input, capturing its output bytes.
// Built on the shared support (testing/test_support.h); only the dialogue's tests include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "common/step.h"
#include "dialogue/form_playback.h"
#include "dialogue/record_reader.h"
#include "request/field_table.h"
#include "request/form_target.h"
#include "testing/test_support.h"

namespace dialogue_test {

// One form's two files: the data bytes and the record offsets of the index.
struct FormFiles {
  std::string data;
  std::vector<std::uint64_t> offsets;

  std::string index() const {
    std::string bytes;
    for (std::uint64_t o : offsets)
      for (int i = 0; i < 8; ++i) bytes += static_cast<char>(o >> (8 * i));
    return bytes;
  }
};

// Writes a form data file as the scanner does: the signature first, every record preceded by
// the 0 that ends the text run before it and entered in the index. An input or option record
// is held for its label until the next call: label() gives an input its label string, text()
// right after an option is that option's label (the text up to the next record), as the
// scanner takes it.
class FormBuilder {
 public:
  FormBuilder() { files_.data = std::string("VF\x02S", 4); }
  FormBuilder& header(char method, const std::string& action) {
    return record(0x00, method, 0, {"a" + action});
  }
  FormBuilder& header_charset(char method, const std::string& action, const std::string& charset) {
    return record(0x00, method, 0, {"a" + action, "c" + charset});
  }
  FormBuilder& input(char type, bool checked, std::initializer_list<std::string> strings) {
    record(0x10, type, checked ? 1 : 0, strings);
    held_ = kHeldInput;
    return *this;
  }
  // An input record of any flags (disabled, a button element ...).
  FormBuilder& input_flags(char type, std::uint32_t flags,
                           std::initializer_list<std::string> strings) {
    record(0x10, type, flags, strings);
    held_ = kHeldInput;
    return *this;
  }
  FormBuilder& select_flags(std::uint32_t flags, const std::string& name) {
    return record(0x20, 0, flags, {"n" + name});
  }
  FormBuilder& option_flags(std::uint32_t flags, std::initializer_list<std::string> values) {
    record(0x30, 0, flags, values);
    held_ = kHeldOption;
    return *this;
  }
  FormBuilder& textarea(std::initializer_list<std::string> strings) {
    record(0x10, 't', 2, strings);
    held_ = kHeldInput;
    return *this;
  }
  FormBuilder& select(bool multiple, const std::string& name) {
    return record(0x20, 0, multiple ? 1 : 0, {"n" + name});
  }
  FormBuilder& option(bool selected, std::initializer_list<std::string> values) {
    record(0x30, 0, selected ? 1 : 0, values);
    held_ = kHeldOption;
    return *this;
  }
  FormBuilder& brk() { return record(0x06, 0, 0, {}); }
  // A record given whole, head and strings.
  FormBuilder& raw_record(const std::string& bytes) {
    release();
    files_.data += '\0';
    files_.offsets.push_back(files_.data.size());
    files_.data += bytes;
    return *this;
  }
  FormBuilder& text(const std::string& bytes) {
    if (held_ == kHeldOption) {
      label_ += bytes;
      return *this;
    }
    release();
    files_.data += bytes;
    return *this;
  }
  FormBuilder& label(const std::string& bytes) {
    label_ = bytes;
    release();
    return *this;
  }
  FormBuilder& end_select() { return release_and(std::string(1, '\0')); }
  // Closes the form with its final 0.
  FormFiles end() {
    release();
    files_.data += '\0';
    return files_;
  }

  // A record's bytes: the head (kind, subtype, flags, the length of its strings) and each
  // string with its 0.
  static std::string record_bytes(char kind, char subtype, std::uint32_t flags,
                                  const std::vector<std::string>& strings) {
    std::string body;
    for (const std::string& s : strings) body += s + '\0';
    std::string head(10, '\0');
    head[0] = kind;
    head[1] = subtype;
    for (int i = 0; i < 4; ++i) head[2 + i] = static_cast<char>(flags >> (8 * i));
    for (int i = 0; i < 4; ++i) head[6 + i] = static_cast<char>(body.size() >> (8 * i));
    return head + body;
  }

 private:
  enum Held { kNone, kHeldInput, kHeldOption };
  FormBuilder& record(char kind, char subtype, std::uint32_t flags,
                      std::initializer_list<std::string> strings) {
    release();
    held_strings_.assign(strings.begin(), strings.end());
    held_head_ = {kind, subtype};
    held_flags_ = flags;
    held_ = kNone;
    files_.data += '\0';
    files_.offsets.push_back(files_.data.size());
    pending_ = true;
    return *this;
  }
  // Writes the record held, with its label when it takes one.
  FormBuilder& release() {
    if (!pending_) return *this;
    if (held_ != kNone) held_strings_.push_back("l" + label_);
    files_.data += record_bytes(held_head_.first, held_head_.second, held_flags_, held_strings_);
    label_.clear();
    held_ = kNone;
    pending_ = false;
    return *this;
  }
  FormBuilder& release_and(const std::string& bytes) {
    release();
    files_.data += bytes;
    return *this;
  }
  FormFiles files_;
  bool pending_ = false;
  Held held_ = kNone;
  std::pair<char, char> held_head_;
  std::uint32_t held_flags_ = 0;
  std::vector<std::string> held_strings_;
  std::string label_;
};

// A form with a header ('p', empty action) around the given body.
inline FormBuilder form() {
  FormBuilder b;
  b.header('p', "");
  return b;
}

struct ChildRun {
  int exit_code = -1;  // the child's exit code (end_program's code, or 0 after `body`)
  std::string out;     // its standard output, byte for byte
  std::string err;     // its standard error
  std::string report;  // what `body` returned ("" when the child ended before)
};

using test_support::read_file;
using test_support::write_file;

// A temporary directory, removed with everything in it, that takes form files.
class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("dialogue") {}
  // Writes form `letter`'s two files (tmp_dX.$$$, tmp_iX.$$$).
  void write_form(char letter, const FormFiles& files) const {
    write_file(file(std::string("tmp_d") + letter + ".$$$"), files.data);
    write_file(file(std::string("tmp_i") + letter + ".$$$"), files.index());
  }
};

// Runs `body` in a child process whose current directory is `dir`, whose standard input is a
// pipe holding `input` and whose standard output and error are captured. end_program ends the
// child with its code; otherwise the child ends with 0 after `body`.
inline ChildRun run_in_child(const TempDir& dir, const std::string& input,
                             const std::function<std::string()>& body) {
  const std::string report_path = dir.file("child.report");
  test_support::ChildResult child = test_support::run_child(
      input, [&] { write_file(report_path, body()); }, 0, dir.path());
  ChildRun run;
  run.exit_code = child.code;
  run.out = child.out;
  run.err = child.err;
  run.report = test_support::exists(report_path) ? read_file(report_path) : "";
  return run;
}

// The field table's pairs, one "name=value" line each, in slot order.
inline std::string table_pairs() {
  std::string lines;
  field_table_rewind(&field_table);
  const char* name;
  const char* value;
  while (field_table_next(&field_table, &name, &value) == 0)
    lines += std::string(name) + "=" + value + "\n";
  return lines;
}

// A step by its name, for the reports of the tests.
inline std::string step_name(Step step) {
  switch (step) {
    case Step::kGoOn: return "go on";
    case Step::kBack: return "back";
    case Step::kForward: return "forward";
    case Step::kEscape: return "escape";
    case Step::kDataEnd: return "data end";
    case Step::kFormDone: return "form done";
    case Step::kAnswered: return "answered";
    case Step::kUtf8Chosen: return "UTF-8 chosen";
  }
  return "?";
}

// Plays form 1 up to the submission menu with the given kanji code and page address; reports
// play_form_records' result, charset_code after it and the field table's pairs.
inline std::string play_records(std::int16_t charset = kCharsetSjis, const char* page_url = "") {
  charset_code = charset;
  form_target.page_url = page_url;
  form_target.action_text.clear();
  const Step result = play_form_records(1);
  return "result=" + step_name(result) + "\ncharset=" + std::to_string(charset_code) + "\n" +
         table_pairs();
}

// Writes the files as form A in a fresh directory and plays them in a child, typing `input`.
inline ChildRun play(const FormFiles& files, const std::string& input) {
  TempDir dir;
  dir.write_form('A', files);
  return run_in_child(dir, input, [] { return play_records(); });
}

// The report of play_records for a completed form with these pairs.
inline std::string completed(const std::string& pairs, int charset = 0) {
  return "result=form done\ncharset=" + std::to_string(charset) + "\n" + pairs;
}

// printf into a std::string, for the system's own format texts.
inline std::string format(const char* fmt, ...) {
  char text[1024];
  va_list args;
  va_start(args, fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(text, sizeof text, fmt, args);
#pragma GCC diagnostic pop
  va_end(args);
  return text;
}

// How many times `part` occurs in `text`.
inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos;
       p = text.find(part, p + part.size()))
    ++n;
  return n;
}

}  // namespace dialogue_test

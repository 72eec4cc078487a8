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
#include "dialogue/form_playback.h"
#include "request/field_table.h"
#include "request/form_target.h"
#include "testing/test_support.h"

namespace dialogue_test {

// One form's two files: the data bytes and the record offsets of the index.
struct FormFiles {
  std::string data;
  std::vector<std::uint16_t> offsets;

  std::string index() const {
    std::string bytes;
    for (std::uint16_t o : offsets) {
      bytes += static_cast<char>(o & 0xFF);
      bytes += static_cast<char>(o >> 8);
    }
    return bytes;
  }
};

// Writes a form data file as the scanner does: every record is preceded by the 0 that ends
// the text run before it and is entered in the index. Labels and text runs are written with
// text() (a label ended by a blank or newline carries its own 0: label()).
class FormBuilder {
 public:
  FormBuilder& header(char method, const std::string& action) {
    record({'\0', method, '\0'});
    files_.data += action;
    files_.data += '\0';
    return *this;
  }
  FormBuilder& input(char type, bool checked, std::initializer_list<std::string> strings) {
    record({'\x10', type, checked ? '\x01' : '\0'});
    for (const std::string& s : strings) {
      files_.data += s;
      files_.data += '\0';
    }
    return *this;
  }
  FormBuilder& select(bool multiple, const std::string& name) {
    record({'\x20', '\0', multiple ? '\x01' : '\0'});
    files_.data += name;
    files_.data += '\0';
    return *this;
  }
  FormBuilder& option(bool selected, std::initializer_list<std::string> values) {
    record({'\x30', '\0', selected ? '\x01' : '\0'});
    for (const std::string& v : values) {
      files_.data += v;
      files_.data += '\0';
    }
    return *this;
  }
  FormBuilder& brk() {
    record({'\x06', '\0', '\0'});
    files_.data += std::string(2, '\0');
    return *this;
  }
  FormBuilder& raw_record(std::string bytes) {
    files_.data += '\0';
    files_.offsets.push_back(static_cast<std::uint16_t>(files_.data.size()));
    files_.data += bytes;
    return *this;
  }
  FormBuilder& text(const std::string& bytes) {
    files_.data += bytes;
    return *this;
  }
  FormBuilder& label(const std::string& bytes) { return text(bytes + std::string(1, '\0')); }
  FormBuilder& end_select() { return text(std::string(1, '\0')); }
  // Closes the form with its final 0.
  FormFiles end() {
    files_.data += '\0';
    return files_;
  }

 private:
  void record(std::initializer_list<char> head) { raw_record(std::string(head)); }
  FormFiles files_;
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
  while (field_table_next(&field_table, &name, &value) == 0) lines += std::string(name) + "=" + value + "\n";
  return lines;
}

// Plays form 1 up to the submission menu with the given kanji code and page address; reports
// play_form_records' result, charset_code after it and the field table's pairs.
inline std::string play_records(std::int16_t charset = kCharsetSjis, const char* page_url = "") {
  charset_code = charset;
  std::snprintf(form_target.base_url, sizeof form_target.base_url, "%s", page_url);
  form_target.action_text[0] = '\0';
  int result = play_form_records(1);
  return "result=" + std::to_string(result) + "\ncharset=" + std::to_string(charset_code) + "\n" +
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
  return "result=255\ncharset=" + std::to_string(charset) + "\n" + pairs;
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
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

}  // namespace dialogue_test

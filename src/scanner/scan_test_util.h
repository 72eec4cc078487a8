// Test support for the scanner's unit tests: scans a page into a fresh temporary directory,
// with the progress marks captured, and hands back every form file's bytes. Built on the
// shared support (testing/test_support.h); only the scanner's tests include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "scanner/page_scan.h"
#include "scanner/scan_options.h"
#include "testing/test_support.h"

namespace scan_test {

using namespace std::string_literals;

using test_support::capture_output;
using test_support::capture_stdout;
using test_support::corpus_dir;
using test_support::exists;
using test_support::list_dir;
using test_support::no_corpus;
using test_support::read_file;
using test_support::Redirect;
using test_support::write_file;

// A temporary directory for a scan, removed with its files.
class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("scan") {}
};

inline std::string data_name(int form) { return "tmp_d"s + static_cast<char>('@' + form) + ".$$$"; }
inline std::string index_name(int form) { return "tmp_i"s + static_cast<char>('@' + form) + ".$$$"; }

// Bytes from a string of hex pairs such as "00 70 2F".
inline std::string hex(const char* pairs) {
  std::string out;
  for (const char* p = pairs; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out += static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16));
    p += 2;
  }
  return out;
}

// Shows bytes as hex, so that failures can be read.
inline std::string to_hex(const std::string& bytes) {
  std::string out;
  char pair[4];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", c);
    out += pair;
  }
  return out;
}

// Little-endian 16-bit words.
inline std::string words(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  return out;
}

struct Scan {
  int forms = 0;                   // what scan_page_into returned
  std::string out;                 // standard output: the progress marks
  std::vector<std::string> data;   // data file of form 1, 2, ...
  std::vector<std::string> index;  // index file of form 1, 2, ...
  std::vector<std::string> names;  // every file the scan left in its directory
};

// Scans `page` with every_form set to `every` into a fresh directory.
inline Scan scan(const std::string& page, bool every = false) {
  TempDir dir;
  Scan result;
  struct EveryForm {
    explicit EveryForm(bool on) { scan_options.every_form = on ? 1 : 0; }
    ~EveryForm() { scan_options.every_form = 0; }
  } every_guard(every);
  result.out = capture_stdout(
      [&] { result.forms = scan_page_into(page.data(), page.size(), dir.path().c_str()); });
  for (int form = 1; form <= result.forms; ++form) {
    result.data.push_back(read_file(dir.file(data_name(form))));
    result.index.push_back(read_file(dir.file(index_name(form))));
  }
  result.names = dir.files();
  return result;
}

// The data file of a one-form page without its leading 0 and its header record 00 67 00 00:
// what the inside of a bare <form> tag gave, the final 0 included.
inline std::string body_of(const Scan& s) {
  const std::string head = "\0\0g\0\0"s;
  if (s.forms != 1 || s.data[0].compare(0, head.size(), head) != 0) {
    ADD_FAILURE() << "not one bare form: " << to_hex(s.data.empty() ? "" : s.data[0]);
    return "";
  }
  return s.data[0].substr(head.size());
}

}  // namespace scan_test

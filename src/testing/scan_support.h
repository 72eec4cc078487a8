// Test support for the scanner's unit tests: scans a page into a fresh temporary directory,
// with the progress marks captured, and hands back every form file's bytes. Built on the
// shared support (testing/test_support.h); only the scanner's tests include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/form_format.h"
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

inline std::string data_name(int form) { return form_file_name("", 'd', form); }
inline std::string index_name(int form) { return form_file_name("", 'i', form); }

// The data file's signature: 'V', 'F', the version, the code of its text.
inline const std::string kSignature = "VF\x02S";

// A record as the data file holds it, after the 0 that ends the text run before it: its head
// (kind, subtype, flags, the length of its strings) and each string, its tag first, with its 0.
inline std::string record(unsigned char kind, unsigned char subtype, std::uint32_t flags,
                          std::initializer_list<std::string> strings) {
  std::string body;
  for (const std::string& s : strings) body += s + '\0';
  std::string head(11, '\0');
  head[1] = static_cast<char>(kind);
  head[2] = static_cast<char>(subtype);
  for (int i = 0; i < 4; ++i) head[3 + i] = static_cast<char>(flags >> (8 * i));
  for (int i = 0; i < 4; ++i) head[7 + i] = static_cast<char>(body.size() >> (8 * i));
  return head + body;
}
inline std::string header(char method, std::initializer_list<std::string> strings) {
  return record(0x00, static_cast<unsigned char>(method), 0, strings);
}
inline std::string input(char type, std::uint32_t flags,
                         std::initializer_list<std::string> strings) {
  return record(0x10, static_cast<unsigned char>(type), flags, strings);
}
inline std::string select_record(std::uint32_t flags, const std::string& name) {
  return record(0x20, 0, flags, {"n" + name});
}
inline std::string option(std::uint32_t flags, std::initializer_list<std::string> strings) {
  return record(0x30, 0, flags, strings);
}
inline std::string brk() { return record(0x06, 0, 0, {}); }
// The data file of a form: the signature, the records and text given, and the final 0.
inline std::string data_file(const std::string& inside) { return kSignature + inside + '\0'; }
// The data file of <form> with `inside` after its header.
inline std::string bare_form(const std::string& inside) {
  return data_file(header('g', {"a"}) + inside);
}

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

// Index entries: 64-bit little-endian offsets.
inline std::string offsets(std::initializer_list<std::uint64_t> values) {
  std::string out;
  for (std::uint64_t v : values)
    for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

struct Scan {
  int forms = 0;                   // what scan_page_into returned
  std::string out;                 // standard output: the progress marks
  std::vector<std::string> data;   // data file of form 1, 2, ...
  std::vector<std::string> index;  // index file of form 1, 2, ...
  std::vector<std::string> names;  // every file the scan left in its directory
  std::string foreign;             // the data file of the pair of foreign controls, or ""
  std::string foreign_index;       // its index file, or ""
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
  if (exists(dir.file(data_name(kForeignControls)))) {
    result.foreign = read_file(dir.file(data_name(kForeignControls)));
    result.foreign_index = read_file(dir.file(index_name(kForeignControls)));
  }
  return result;
}

// What the inside of a bare <form> tag gave: the data file of a one-form page after its
// signature and its header record, the final 0 included.
inline std::string body_of(const Scan& s) {
  const std::string head = kSignature + header('g', {"a"});
  if (s.forms != 1 || s.data[0].compare(0, head.size(), head) != 0) {
    ADD_FAILURE() << "not one bare form: " << to_hex(s.data.empty() ? "" : s.data[0]);
    return "";
  }
  return s.data[0].substr(head.size());
}

}  // namespace scan_test

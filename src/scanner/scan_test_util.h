// Test support for the scanner's unit tests: scans a page into a fresh temporary directory,
// with the progress marks captured, and hands back every form file's bytes.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/console.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

namespace scan_test {

using namespace std::string_literals;

// A temporary directory, removed with its files.
class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/vorna_scan_XXXXXX";
    if (mkdtemp(templ)) path_ = templ;
  }
  ~TempDir() {
    for (const std::string& name : files()) std::remove((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path_.c_str())) {
      while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The corpus of real pages beside the project ($VORNA_CORPUS_DIR, or shared/corpus/pages next
// to the checkout or its parent), or "" when there is none.
inline std::string corpus_dir() {
  if (const char* dir = std::getenv("VORNA_CORPUS_DIR")) return dir;
  for (const char* up : {"/../shared/corpus/pages", "/../../shared/corpus/pages"}) {
    std::string dir = std::string(VORNA_SOURCE_DIR) + up;
    if (file_exists(dir)) return dir;
  }
  return "";
}

// The names of the pages in a corpus directory.
inline std::vector<std::string> corpus_pages(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(d);
  }
  return names;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// Sends file descriptor `fd` to `path` until destroyed (also when a test's end hook throws).
class Redirect {
 public:
  Redirect(int fd, const char* path) : fd_(fd) {
    console_flush();
    std::fflush(nullptr);
    saved_ = dup(fd);
    int to = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(to, fd);
    close(to);
  }
  ~Redirect() {
    console_flush();
    dup2(saved_, fd_);
    close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_, saved_;
};

// Runs `body` with standard output going to a file; returns what it wrote.
template <typename Body>
std::string capture_stdout(Body body) {
  char path[] = "/tmp/vorna_out_XXXXXX";
  close(mkstemp(path));
  {
    Redirect to_file(1, path);
    body();
  }
  std::string out = read_file(path);
  std::remove(path);
  return out;
}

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

// Shared support for the unit tests of every layer: temporary directories under /tmp, whole
// files, listings, output captured from a file descriptor, a child process with scripted
// standard input, fake outside programs first on PATH, the real nkf and the page corpus.
// Only the unit test binary includes it; it touches /tmp, PATH and the VORNA_FAKE_* variables.
//
// Fake outside programs: one mechanism for the unit and the end-to-end tests. A fake is a copy
// of the fake_program binary (tests/fake_program.cpp) under the program's name in a directory
// first on PATH. Each run appends its whole argument vector, argument 0 included, to the file
// $VORNA_FAKE_LOG as one line, and then runs its behaviour: here the shell script NAME.sh
// beside it with arguments 1 onwards ($VORNA_FAKE_BIN names the directory for the script).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit.h"

namespace test_support {

// The whole file, byte for byte; "<missing PATH>" when it cannot be opened, so that a missing
// file never passes for an expected content.
inline std::string read_file(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing " + path + ">";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// Writes the file anew with these bytes (the mode applies to a file that did not exist).
inline void write_file(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
  ::close(fd);
}

// Whether anything stands under the name (a dangling link too).
inline bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The permission bits, or -1 when the file is missing.
inline int mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The names in a directory but "." and "..", sorted.
inline std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The directories programs are looked for in: $PATH, or the usual ones when it is not set.
inline std::string search_path() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

// A fresh directory /tmp/vorna_TAG_XXXXXX, removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const char* tag = "test") {
    std::string templ = std::string("/tmp/vorna_") + tag + "_XXXXXX";
    if (::mkdtemp(templ.data())) path_ = templ;
    EXPECT_FALSE(path_.empty()) << "no temporary directory";
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> files() const { return list_dir(path_); }

 private:
  std::string path_;
};

// Sends file descriptor `fd` to the file `path` (or to the open file `to`) until destroyed,
// also when the body in between throws.
class Redirect {
 public:
  Redirect(int fd, const char* path)
      : Redirect(fd, ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600), true) {}
  Redirect(int fd, int to) : Redirect(fd, to, false) {}
  ~Redirect() {
    console_flush();
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  Redirect(int fd, int to, bool owned) : fd_(fd) {
    console_flush();
    std::fflush(nullptr);
    saved_ = ::dup(fd);
    ::dup2(to, fd);
    if (owned) ::close(to);
  }
  int fd_, saved_;
};

// Runs `body` with file descriptor `fd` going to a file; returns what it wrote there. The file
// is unlinked at once, so that nothing is left behind, not even by a child (a death test) that
// ends inside `body`.
template <typename Body>
std::string capture_output(int fd, Body body) {
  char path[] = "/tmp/vorna_out_XXXXXX";
  int to = ::mkstemp(path);
  EXPECT_GE(to, 0);
  ::unlink(path);
  {
    Redirect to_file(fd, to);
    body();
  }
  std::string bytes;
  char buf[4096];
  ::lseek(to, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(to, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  ::close(to);
  return bytes;
}

template <typename Body>
std::string capture_stdout(Body body) {
  return capture_output(1, body);
}

struct ChildResult {
  int code;         // exit status; 128 + the signal when a signal ended it
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

namespace detail {

// Reads both pipes to their ends, into the result.
inline void collect(int out_fd, int err_fd, ChildResult* result) {
  struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result->out, &result->err};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace detail

// Runs `body` in a child process (in directory `dir` when one is named) whose standard input
// is a pipe holding `input` and then its end, with standard output and error captured.
// end_program ends the child with its code; a body that comes back ends it with `returned`.
inline ChildResult run_child(const std::string& input, const std::function<void()>& body,
                             int returned, const std::string& dir = "") {
  ChildResult result = {-1, "", ""};
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "no pipes";
    return result;
  }
  if (input.size() > 60000) (void)::fcntl(in[1], F_SETPIPE_SZ, static_cast<int>(input.size()));
  EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()))
      << "the pipe must hold the whole input";
  ::close(in[1]);
  console_flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(100);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], out[0], out[1], err[0], err[1]}) ::close(fd);
    set_end_program_hook([](int code) { ::_exit(code); });
    body();
    console_flush();
    std::fflush(nullptr);
    ::_exit(returned);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  detail::collect(out[0], err[0], &result);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The fake outside programs of one test (see the contract at the top): while it lives, `dir`
// stands first on PATH and the VORNA_FAKE_* variables name it and its call log.
class FakePrograms {
 public:
  explicit FakePrograms(const std::string& dir) : dir_(dir), log_(dir + "/calls.log") {
    old_path_ = search_path();
    ::setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
    ::setenv("VORNA_FAKE_BIN", dir_.c_str(), 1);
    ::setenv("VORNA_FAKE_LOG", log_.c_str(), 1);
  }
  ~FakePrograms() {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("VORNA_FAKE_BIN");
    ::unsetenv("VORNA_FAKE_LOG");
  }
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // Puts the fake `name` on PATH; each run records its argument vector and then runs `script`
  // under /bin/sh with the same arguments ($1, $2, ...).
  void add(const std::string& name, const std::string& script) const {
    const std::string program = dir_ + "/" + name;
    std::error_code ec;
    std::filesystem::copy_file(VORNA_FAKE_PROGRAM, program,
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << "no fake program " << VORNA_FAKE_PROGRAM << ": " << ec.message();
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    write_file(program + ".sh", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + script + "\n", 0755);
  }

  // The argument vectors of every run of the fake `name`, in order.
  std::vector<std::vector<std::string>> calls(const std::string& name) const {
    std::vector<std::vector<std::string>> runs;
    if (!exists(log_)) return runs;
    const std::string bytes = read_file(log_);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
      std::vector<std::string> fields;  // the program's name, then its arguments in hex
      const std::string line = bytes.substr(start, end - start);
      std::size_t a = 0;
      for (std::size_t tab;; a = tab + 1) {
        tab = line.find('\t', a);
        fields.push_back(line.substr(a, tab == std::string::npos ? std::string::npos : tab - a));
        if (tab == std::string::npos) break;
      }
      if (fields[0] != name) continue;
      std::vector<std::string> argv;
      for (std::size_t i = 1; i < fields.size(); ++i) {
        std::string arg;
        for (std::size_t h = 0; h + 1 < fields[i].size(); h += 2)
          arg += static_cast<char>(std::stoi(fields[i].substr(h, 2), nullptr, 16));
        argv.push_back(arg);
      }
      runs.push_back(argv);
    }
    return runs;
  }

  // Forgets the runs of the fake `name` recorded so far.
  void forget(const std::string& name) const {
    if (!exists(log_)) return;
    const std::string bytes = read_file(log_), prefix = name + "\t";
    std::string kept;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
      if (bytes.compare(start, prefix.size(), prefix) != 0)
        kept += bytes.substr(start, end + 1 - start);
    write_file(log_, kept);
  }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, log_, old_path_;
};

// The path of the real nkf, the first on PATH, or "" when there is none. Ask before a fake nkf
// is put on PATH.
inline std::string real_nkf() {
  const std::string dirs = search_path();
  for (std::size_t start = 0;;) {
    std::size_t colon = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/nkf";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
}

// The directory that holds `path` (absolute, without a trailing slash); "" for the root's.
inline std::string parent_dir(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Where the corpus of real pages is looked for: $VORNA_CORPUS_DIR when it is set, otherwise
// shared/corpus/pages one or two levels above the source directory (named without "..", as
// the skip message shows them).
inline std::vector<std::string> corpus_places() {
  const char* dir = std::getenv("VORNA_CORPUS_DIR");
  if (dir && *dir) return {dir};
  const std::string up = parent_dir(VORNA_SOURCE_DIR);
  return {up + "/shared/corpus/pages", parent_dir(up) + "/shared/corpus/pages"};
}

// The first of those places that exists, or "" when none does.
inline std::string corpus_dir() {
  for (const std::string& dir : corpus_places())
    if (exists(dir)) return dir;
  return "";
}

// Why a test of the corpus is skipped: the places looked at, and how to name another.
inline std::string no_corpus() {
  std::string text = "no corpus of real pages at";
  for (const std::string& dir : corpus_places()) text += " " + dir;
  return text + " (set VORNA_CORPUS_DIR to the directory of pages)";
}

}  // namespace test_support

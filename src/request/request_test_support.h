// Test support for the request builder: a scratch directory as the current directory, fake
// outside programs first on PATH that record their whole argument vector (argument 0 too),
// and a child process that runs a piece of the system with scripted standard input.
#pragma once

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
#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit.h"

namespace request_test {

// The exit code of a child whose body came back instead of ending the program.
inline constexpr int kReturned = 99;

// The environment variable that tells the test binary, started through a link in the fake
// program directory, to act as that fake program (see fake_program_test.cpp).
inline constexpr char kFakeBinVariable[] = "VORNA_FAKE_BIN";

struct ChildResult {
  int code;         // exit status; 128 + the signal when a signal ended it
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

inline std::string read_file(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing " + path + ">";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

inline bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The permission bits, or -1 when the file is missing.
inline int mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The fatal message as fatal_error writes it on standard error.
inline std::string fatal_text(const std::string& message) { return "[" + message + "]\a\n"; }

// One of the system's texts with its "%s" filled in.
inline std::string with_name(const char* text, const std::string& name) {
  std::string s(text);
  return s.replace(s.find("%s"), 2, name);
}

inline void remove_tree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = ::opendir(path.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") remove_tree(path + "/" + name);
      }
      ::closedir(dir);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

// A fresh scratch tree per test: work/ is the current directory, bin/ is first on PATH and
// holds the fake programs and their records, io/ holds a child's standard input.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char root_template[] = "/tmp/vorna_request_XXXXXX";
    ASSERT_NE(::mkdtemp(root_template), nullptr);
    root_ = root_template;
    work_ = root_ + "/work";
    bin_ = root_ + "/bin";
    io_ = root_ + "/io";
    for (const std::string& dir : {work_, bin_, io_}) ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "/usr/bin:/bin";
    ::setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1);
    ::setenv(kFakeBinVariable, bin_.c_str(), 1);
    ASSERT_EQ(::chdir(work_.c_str()), 0);
  }

  void TearDown() override {
    if (!old_cwd_.empty()) (void)::chdir(old_cwd_.c_str());
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv(kFakeBinVariable);
    if (!root_.empty()) remove_tree(root_);
  }

  // Puts a fake program `name` first on PATH. Each run records its argument vector and then
  // runs `script` under /bin/sh with the same arguments ($1, $2, ...); $VORNA_FAKE_BIN names
  // the bin directory.
  void fake_program(const std::string& name, const std::string& script) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string link = bin_ + "/" + name;
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(self, link.c_str()), 0);
    write_file(link + ".sh", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + script + "\n", 0755);
  }

  // The argument vectors of every run of the fake program `name`, in order.
  std::vector<std::vector<std::string>> calls(const std::string& name) {
    std::vector<std::vector<std::string>> runs;
    std::string log = bin_ + "/" + name + ".log";
    if (!exists(log)) return runs;
    std::string bytes = read_file(log);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
      std::vector<std::string> argv;
      std::string record = bytes.substr(start, end - start);
      std::size_t a = 0;
      for (std::size_t z; (z = record.find('\0', a)) != std::string::npos; a = z + 1)
        argv.push_back(record.substr(a, z - a));
      runs.push_back(argv);
    }
    return runs;
  }

  // The names in the current directory, sorted.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(work_.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs `body` in a child process with `input` as its standard input and its output captured.
  // end_program ends the child with its code; a body that comes back gives kReturned.
  ChildResult run_child(const std::function<void()>& body, const std::string& input = "") {
    ChildResult result = {-1, "", ""};
    std::string in_path = io_ + "/stdin";
    write_file(in_path, input);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return result;
    console_flush();
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = ::open(in_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      for (int fd : {in, out[0], out[1], err[0], err[1]}) ::close(fd);
      set_end_program_hook([](int code) { ::_exit(code); });
      body();
      console_flush();
      ::_exit(kReturned);
    }
    ::close(out[1]);
    ::close(err[1]);
    collect(out[0], err[0], &result);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

  std::string work_, bin_, io_;

 private:
  static void collect(int out_fd, int err_fd, ChildResult* result) {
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

  std::string root_, old_cwd_, old_path_;
};

}  // namespace request_test

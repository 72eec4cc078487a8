// Test support for the request builder: a scratch directory as the current directory, fake
// outside programs first on PATH that record their whole argument vector (argument 0 too), and
// a child process that runs a piece of the system with scripted standard input. Built on the
// shared support (testing/test_support.h); only the request's unit tests include it.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace request_test {

using test_support::ChildResult;
using test_support::exists;
using test_support::mode_of;
using test_support::read_file;
using test_support::write_file;

// The exit code of a child whose body came back instead of ending the program.
inline constexpr int kReturned = 99;

// The fatal message as fatal_error writes it on standard error.
inline std::string fatal_text(const std::string& message) { return "[" + message + "]\a\n"; }

// One of the system's texts with its "%s" filled in.
inline std::string with_name(const char* text, const std::string& name) {
  std::string s(text);
  return s.replace(s.find("%s"), 2, name);
}

// A fresh scratch tree per test: work/ is the current directory, bin/ is first on PATH and
// holds the fake programs and their call log, io/ holds what a child hands back.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<test_support::TempDir>("request");
    work_ = root_->file("work");
    bin_ = root_->file("bin");
    io_ = root_->file("io");
    for (const std::string& dir : {work_, bin_, io_}) ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    fakes_ = std::make_unique<test_support::FakePrograms>(bin_);
    ASSERT_EQ(::chdir(work_.c_str()), 0);
  }

  void TearDown() override {
    if (!old_cwd_.empty()) {
      EXPECT_EQ(::chdir(old_cwd_.c_str()), 0);
    }
    fakes_.reset();
    root_.reset();
  }

  // Puts a fake program `name` first on PATH. Each run records its argument vector and then
  // runs `script` under /bin/sh with the same arguments ($1, $2, ...); $VORNA_FAKE_BIN names
  // the bin directory.
  void fake_program(const std::string& name, const std::string& script) {
    fakes_->add(name, script);
  }

  // The argument vectors of every run of the fake program `name`, in order.
  std::vector<std::vector<std::string>> calls(const std::string& name) {
    return fakes_->calls(name);
  }

  // Forgets the runs of the fake program `name` recorded so far.
  void forget_calls(const std::string& name) { fakes_->forget(name); }

  // The names in the current directory, sorted.
  std::vector<std::string> listing() { return test_support::list_dir(work_); }

  // Runs `body` in a child process with `input` as its standard input and its output captured.
  // end_program ends the child with its code; a body that comes back gives kReturned.
  ChildResult run_child(const std::function<void()>& body, const std::string& input = "") {
    return test_support::run_child(input, body, kReturned);
  }

  std::string work_, bin_, io_;

 private:
  std::unique_ptr<test_support::TempDir> root_;
  std::unique_ptr<test_support::FakePrograms> fakes_;
  std::string old_cwd_;
};

}  // namespace request_test

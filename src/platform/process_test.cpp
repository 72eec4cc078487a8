#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> started;  // every program a hook was asked for, with its arguments

std::string joined(const char* file, const char* const argv[]) {
  std::string s = file;
  for (const char* const* a = argv; *a; ++a) s += std::string(" ") + *a;
  return s;
}

int run_double(const char* file, const char* const argv[]) {
  started.push_back("run " + joined(file, argv));
  return std::string(file) == "nkf" ? 0 : -1;
}

void replace_double(const char* file, const char* const argv[]) {
  started.push_back("replace " + joined(file, argv));
}

}  // namespace

// With the doubles set nothing is started: run_program gives the double's result, and
// replace_program returns as after a failed start.
TEST(ProgramHooks, StandInForTheOutsidePrograms) {
  started.clear();
  set_program_hooks(run_double, replace_double);
  const char* nkf[] = {"nkf.exe", "-e", nullptr};
  const char* httpget[] = {"httpget.exe", "@__ORDER_", nullptr};
  const char* viewer[] = {"esewww.exe", "file:///__BODY__", nullptr};
  EXPECT_EQ(run_program("nkf", nkf), 0);
  EXPECT_EQ(run_program("httpget", httpget), -1);
  replace_program("esewww", viewer);
  set_program_hooks(nullptr, nullptr);
  EXPECT_EQ(started,
            (std::vector<std::string>{"run nkf nkf.exe -e", "run httpget httpget.exe @__ORDER_",
                                      "replace esewww esewww.exe file:///__BODY__"}));
  const char* missing[] = {"no-such-program.exe", nullptr};
  EXPECT_EQ(run_program("vorna-no-such-program", missing), -1);  // the real one again
}

// The program's standard output comes back whole or cut to the buffer, never overflowing it,
// also when it writes far more than a pipe holds; argument 0 reaches it as given.
TEST(ProgramOutput, ReadsTheStandardOutput) {
  char out[16];
  const char* guess[] = {"printf", "%s:%s", "Shift_JIS", "x", nullptr};
  EXPECT_EQ(run_program_output("printf", guess, out, sizeof out), 0);
  EXPECT_STREQ(out, "Shift_JIS:x");
  const char* zero[] = {"nkf.exe", "-c", "echo \"$0\"", nullptr};
  EXPECT_EQ(run_program_output("sh", zero, out, sizeof out), 0);
  EXPECT_STREQ(out, "nkf.exe\n");
  const char* lots[] = {"seq", "1", "200000", nullptr};
  EXPECT_EQ(run_program_output("seq", lots, out, sizeof out), 0);
  EXPECT_STREQ(out, "1\n2\n3\n4\n5\n6\n7\n8");
  const char* failing[] = {"sh", "-c", "echo partial; exit 2", nullptr};
  EXPECT_EQ(run_program_output("sh", failing, out, sizeof out), -1);
  EXPECT_STREQ(out, "partial\n");
  std::memset(out, 'X', sizeof out);
  const char* missing[] = {"no-such-program.exe", nullptr};
  EXPECT_EQ(run_program_output("vorna-no-such-program", missing, out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

// The fake outside programs of the request builder's tests. A fake is a link to this test
// binary in the fake bin directory, because a "#!" script never sees the argument 0 that it
// was started with. Started through such a link, the binary records its whole argument vector
// in NAME.log and runs the behaviour script NAME.sh with the same arguments, before any test
// code runs.
#include <sys/auxv.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process.h"
#include "request/request_test_support.h"

namespace {

// Only plain system calls here: this runs during static initialisation.
int act_as_fake_program() {
  const char* bin = std::getenv(request_test::kFakeBinVariable);
  const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (!bin || !path) return 0;
  std::size_t bin_len = std::strlen(bin);
  if (std::strncmp(path, bin, bin_len) != 0 || path[bin_len] != '/') return 0;
  std::string role = std::string(bin) + "/" + (path + bin_len + 1);

  std::string cmdline;
  int fd = ::open("/proc/self/cmdline", O_RDONLY);
  char buf[4096];
  for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
    cmdline.append(buf, static_cast<std::size_t>(n));
  if (fd >= 0) ::close(fd);
  cmdline += '\n';
  int log = ::open((role + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log >= 0) {
    (void)!::write(log, cmdline.data(), cmdline.size());
    ::close(log);
  }

  std::string script = role + ".sh";
  std::vector<char*> argv = {script.data()};
  std::size_t start = cmdline.find('\0');  // argument 1 onwards
  while (start != std::string::npos && start + 1 < cmdline.size() - 1) {
    argv.push_back(&cmdline[start + 1]);
    start = cmdline.find('\0', start + 1);
  }
  argv.push_back(nullptr);
  ::execv(script.c_str(), argv.data());
  ::_exit(127);
}

const int fake_program_started = act_as_fake_program();

}  // namespace

namespace request_test {

class FakeProgramTest : public ScratchTest {};

// The record keeps argument 0 and empty arguments; the script sees arguments 1 onwards.
TEST_F(FakeProgramTest, RecordsTheWholeArgumentVector) {
  (void)fake_program_started;
  fake_program("probe", "printf '%s|' \"$@\" > \"$VORNA_FAKE_BIN/seen\"; exit 3");
  const char* argv[] = {"probe.exe", "-x", "", "two words", nullptr};
  EXPECT_EQ(run_program("probe", argv), -1);  // the script's status 3 is a failure
  EXPECT_EQ(calls("probe"),
            (std::vector<std::vector<std::string>>{{"probe.exe", "-x", "", "two words"}}));
  EXPECT_EQ(read_file(bin_ + "/seen"), "-x||two words|");
  fake_program("probe", "exit 0");
  EXPECT_EQ(run_program("probe", argv), 0);
  EXPECT_EQ(calls("probe").size(), 2u);
}

}  // namespace request_test

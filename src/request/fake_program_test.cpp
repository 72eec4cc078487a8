// The fake outside programs the request builder's tests put on PATH (testing/test_support.h):
// what a run records, and what its behaviour script is given.
#include <string>
#include <vector>

#include "platform/process.h"
#include "testing/request_support.h"

namespace request_test {

class FakeProgramTest : public ScratchTest {};

// The record keeps argument 0 and empty arguments; the script sees arguments 1 onwards.
TEST_F(FakeProgramTest, RecordsTheWholeArgumentVector) {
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

#include "report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A reason that fits is as formatted; a longer one keeps what fits and shows that it was cut.
TEST(Report, AReasonCutShortSaysSo) {
  char reason[32];
  format_reason(reason, sizeof reason, "%s: %s", "http://h/a", "refused");
  EXPECT_STREQ(reason, "http://h/a: refused");
  const std::string path(40, 'p');
  format_reason(reason, sizeof reason, "http://h/%s: refused", path.c_str());
  EXPECT_EQ(std::string(reason), "http://h/" + std::string(19, 'p') + "...");
  format_reason(reason, sizeof reason, "%s", std::string(31, 'x').c_str());  // just fits
  EXPECT_EQ(std::string(reason), std::string(31, 'x'));
}

}  // namespace

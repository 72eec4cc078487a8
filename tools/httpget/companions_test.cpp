/*
 * Checks which names an order may use for its companions, and how paths beside an order are built,
 * each with a table of cases run in a loop. A temporary directory is made because differently
 * written directories are compared through the file system.
 */
#include "companions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace {

TEST(Companions, OnlyTheOrdersOwnNameWithTheSuffix) {
  test_support::TempDir dir("companions");
  const std::string saved = dir.file("saved");
  // The directory must exist for "saved/../saved" to be resolved; the order file is never created,
  // since only directories are looked at.
  ASSERT_EQ(mkdir(saved.c_str(), 0700), 0);
  const std::string order = saved + "/my order";
  // The refusals of "../" and "/tmp/" hold only while the test runs in neither the root directory
  // nor /tmp.
  struct Case {
    std::string value;
    std::string order;
    bool own;
  } cases[] = {
      {"__ORDER_.bod", "__ORDER_", true},
      {"./__ORDER_.bod", "__ORDER_", true},
      {"my order.bod", order, true},  // a bare name: beside the order
      {saved + "/my order.bod", order, true},
      {saved + "/../saved/my order.bod", order, true},
      {"__ORDER_.hed", "__ORDER_", false},  // another suffix
      {"other.bod", "__ORDER_", false},     // another order's body
      {"__ORDER_.bod.bod", "__ORDER_", false},
      {"__ORDER_", "__ORDER_", false},
      {"../__ORDER_.bod", "__ORDER_", false},
      {"/proc/self/environ", "__ORDER_", false},
      {"/tmp/__ORDER_.bod", "__ORDER_", false},
      {"nowhere/my order.bod", order, false},
      {".bod", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names_own_companion(c.value.c_str(), c.order.c_str(), ".bod"), c.own)
        << c.value << " for " << c.order;
}

TEST(Companions, ResponseFilesBesideTheOrder) {
  char out[64];
  struct Case {
    const char* order;
    const char* path;
  } cases[] = {
      {"__ORDER_", "__HEAD__"},
      {"saved/x", "saved/__HEAD__"},
      {"/abs/dir/x", "/abs/dir/__HEAD__"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(beside_order(c.order, "__HEAD__", out, sizeof out)) << c.order;
    EXPECT_STREQ(out, c.path);
  }
  // 60 letters, the slash and the 8 of "__HEAD__" make 69 characters, too many for 64 bytes.
  EXPECT_FALSE(
      beside_order(std::string(60, 'd').append("/x").c_str(), "__HEAD__", out, sizeof out));
}

}  // namespace

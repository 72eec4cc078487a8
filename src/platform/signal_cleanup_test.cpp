#include "platform/signal_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_support.h"

// The user's editor's file goes on the list beside a request's four files and leaves it alone
// again: the request's files stay listed and are removed, the editor's is forgotten.
TEST(SignalCleanup, TheEditorsFileHasRoomBesideARequestAndLeavesItListed) {
  test_support::TempDir dir("cleanup");
  std::vector<std::string> request;
  for (const char* name : {"__ORDER_", "__ORDER_.jar", "__ORDER_.bod", "__ORDER_.hed"}) {
    request.push_back(dir.path() + "/" + name);
    test_support::write_file(request.back(), "x");
    ASSERT_EQ(signal_cleanup_add(request.back().c_str()), 0);
  }
  const std::string edited = dir.path() + "/vorna-edit.txt";
  test_support::write_file(edited, "text");
  EXPECT_EQ(signal_cleanup_add(edited.c_str()), 0);
  signal_cleanup_forget_last(request[0].c_str());  // not the last one: nothing is forgotten
  signal_cleanup_forget_last(edited.c_str());
  signal_cleanup_run();
  signal_cleanup_clear();
  for (const std::string& name : request) EXPECT_FALSE(test_support::exists(name)) << name;
  EXPECT_TRUE(test_support::exists(edited));
}

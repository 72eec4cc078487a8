/*
 * Runs redirect_step over a table of answers, then checks the wording of two refusals. The table
 * test ties the two results together: a reason is written exactly when the step is kRefuse.
 */
#include "redirect_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RedirectRules, StepsAsBrowsersTakeThem) {
  using enum RedirectStep;
  struct Case {
    long status;
    bool post;
    const char* from;
    const char* to;
    RedirectStep step;
  } cases[] = {
      // (status, POST, from, to, step)
      {200, true, "http://h/a", nullptr, kFinal},
      {302, false, "http://h/a", nullptr, kFinal},  // no Location: shown as it is
      {300, false, "http://h/a", "http://h/b", kFinal},
      {304, false, "http://h/a", "http://h/b", kFinal},
      {301, true, "http://h/a", "http://g/b", kFollowGet},
      {302, true, "http://h/a", "http://h/b", kFollowGet},
      {303, true, "https://h/a", "https://g/b", kFollowGet},
      {303, false, "http://h/a", "https://h/b", kFollowGet},
      {307, true, "http://h/a", "http://h/b", kFollowSame},
      {308, true, "https://h/a", "https://h:443/b", kFollowSame},
      {307, false, "http://h/a", "http://g/b", kFollowSame},  // a GET carries nothing
      {307, true, "http://h/a", "http://g/b", kRefuse},
      {308, true, "http://h/a", "https://h/b", kRefuse},  // another origin: https
      {307, true, "https://h/a", "http://h/b", kRefuse},  // https left
      {302, false, "https://h/a", "http://h/b", kRefuse},
      {301, false, "HTTPS://h/a", "HTTP://h/b", kRefuse},
      {302, false, "http://h/a", "ftp://h/b", kRefuse},
      {302, false, "http://h/a", "file:///etc/passwd", kRefuse},
  };
  for (const Case& c : cases) {
    // Emptied for each row, because redirect_step writes a reason only when it refuses; text left
    // from an earlier row would make a followed one fail below.
    char reason[512] = "";
    RedirectStep step = redirect_step(c.status, c.post, c.from, c.to, reason, sizeof reason);
    EXPECT_EQ(step, c.step) << c.status << " " << c.from << " -> " << (c.to ? c.to : "none");
    EXPECT_EQ(reason[0] != '\0', step == kRefuse) << reason;
  }
}

TEST(RedirectRules, RefusalsSayWhy) {
  char reason[512];
  redirect_step(302, false, "https://h/a", "http://h/b", reason, sizeof reason);
  EXPECT_NE(std::string(reason).find("from https to http"), std::string::npos) << reason;
  redirect_step(307, true, "http://h/a", "http://g/b", reason, sizeof reason);
  // The colon and blank after the URL are part of the expected text: they end it, so a failure
  // line that shortens the URL keeps the words behind it.
  EXPECT_NE(std::string(reason).find("another origin, http://g/b: "), std::string::npos) << reason;
}

}  // namespace

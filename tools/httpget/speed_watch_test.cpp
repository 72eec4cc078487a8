#include "speed_watch.h"

#include <gtest/gtest.h>

namespace {

// Feeds one count a second (or every `step` seconds) from `start`, `rate` bytes a second, and
// returns the first time the watch calls the transfer too slow, or -1 up to `until`.
double first_too_slow(double start, double step, double rate, double until) {
  SpeedWatch watch;
  speed_watch_start(&watch, start);
  for (double t = start + step; t <= until; t += step) {
    if (speed_watch_too_slow(&watch, t, static_cast<std::int64_t>((t - start) * rate))) return t;
  }
  return -1;
}

TEST(SpeedWatch, SlowTransfersEndAfterTheWindowFastOnesNever) {
  struct Case {
    const char* name;
    double step;
    double rate;
    bool slow;
  } cases[] = {
      {"nothing at all", 1, 0, true},        {"one byte a second", 1, 1, true},
      {"just below the limit", 1, 99, true}, {"at the limit", 1, 100, false},
      {"fast", 0.25, 100000, false},         {"counts every five seconds, fast", 5, 1000, false},
  };
  for (const Case& c : cases) {
    double at = first_too_slow(1000.5, c.step, c.rate, 1000.5 + 600);
    if (c.slow) {
      EXPECT_GE(at, 1000.5 + kLowSpeedTime - 1) << c.name;
      EXPECT_LE(at, 1000.5 + kLowSpeedTime + 2) << c.name;
    } else {
      EXPECT_EQ(at, -1) << c.name;
    }
  }
}

TEST(SpeedWatch, AStallAfterAFastStartEndsWithinTheWindow) {
  SpeedWatch watch;
  speed_watch_start(&watch, 0);
  for (int t = 1; t <= 100; t++) ASSERT_FALSE(speed_watch_too_slow(&watch, t, t * 10000));
  int t = 101;
  while (!speed_watch_too_slow(&watch, t, 1000000) && t < 400) t++;
  EXPECT_GE(t, 100 + kLowSpeedTime - 1);
  EXPECT_LE(t, 100 + kLowSpeedTime + 1);
}

TEST(SpeedWatch, BurstsAreCountedOverTheWholeWindow) {
  // 1000 bytes every 20 seconds is 50 bytes a second, however fast each burst is.
  SpeedWatch watch;
  speed_watch_start(&watch, 0);
  bool slow = false;
  for (int t = 1; t <= 200 && !slow; t++) slow = speed_watch_too_slow(&watch, t, (t / 20) * 1000);
  EXPECT_TRUE(slow);
}

TEST(SpeedWatch, ANewResponseAfterARedirectKeepsCounting) {
  // The count starts again at 0 for the next response: what was moved stays moved.
  SpeedWatch watch;
  speed_watch_start(&watch, 0);
  for (int t = 1; t <= 120; t++) {
    std::int64_t count = (t % 10) * 500;  // 500 bytes a second, the count falling every 10 s
    ASSERT_FALSE(speed_watch_too_slow(&watch, t, count)) << t;
  }
}

TEST(SpeedWatch, ALongPauseWithoutCountsIsSlow) {
  SpeedWatch watch;
  speed_watch_start(&watch, 0);
  ASSERT_FALSE(speed_watch_too_slow(&watch, 1, 100000));
  EXPECT_TRUE(speed_watch_too_slow(&watch, 500, 100000));
  EXPECT_FALSE(speed_watch_too_slow(&watch, 501, 10000000));
}

}  // namespace

#include "speed_watch.h"

#include <cmath>

namespace {

constexpr long kSlots = kLowSpeedTime + 1;

std::int64_t& slot(SpeedWatch* watch, long second) { return watch->moved_at[second % kSlots]; }

}  // namespace

void speed_watch_start(SpeedWatch* watch, double now) {
  *watch = SpeedWatch{};
  watch->first_second = static_cast<long>(std::floor(now));
  watch->last_second = watch->first_second;
}

bool speed_watch_too_slow(SpeedWatch* watch, double now, std::int64_t count) {
  watch->moved += count >= watch->last_count ? count - watch->last_count : count;
  watch->last_count = count;
  long second = static_cast<long>(std::floor(now));
  if (second < watch->last_second) second = watch->last_second;  // the clock never goes back
  // Seconds without a count moved nothing beyond the count before them; after a long pause
  // only the window's worth of them matters.
  std::int64_t before = slot(watch, watch->last_second);
  if (second - watch->last_second > kSlots) watch->last_second = second - kSlots;
  while (watch->last_second < second) slot(watch, ++watch->last_second) = before;
  slot(watch, second) = watch->moved;
  if (second - watch->first_second < kLowSpeedTime) return false;
  return watch->moved - slot(watch, second - kLowSpeedTime) < kLowSpeedLimit * kLowSpeedTime;
}

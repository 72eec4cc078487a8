// The low-speed limit of a transfer: it is too slow when it has moved fewer than
// kLowSpeedLimit bytes a second, up and down together, over the last kLowSpeedTime seconds.
// A pure function of the times and byte counts it is given; owns only its own state.
#pragma once

#include <cstdint>

inline constexpr std::int64_t kLowSpeedLimit = 100;  // bytes a second
inline constexpr long kLowSpeedTime = 30;            // seconds

struct SpeedWatch {
  std::int64_t moved_at[kLowSpeedTime + 1];  // bytes moved by the end of each of the last
                                             // seconds, indexed by the second modulo the size
  long first_second;                         // the second the transfer started in
  long last_second;                          // the latest second a count was given for
  std::int64_t moved;                        // bytes moved so far, never falling
  std::int64_t last_count;                   // the count last given (may fall on a redirect)
};

// Starts watching at `now` (seconds on a steady clock).
void speed_watch_start(SpeedWatch* watch, double now);

// Takes the transfer's byte count at `now`; a count lower than the last one (a new response
// after a redirect) starts counting anew from it. True when the transfer is too slow.
bool speed_watch_too_slow(SpeedWatch* watch, double now, std::int64_t count);

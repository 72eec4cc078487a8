// Memory that runs out, on purpose, in a child of a unit test: the address space limited, or
// the heap taken whole. The sanitizers' allocators never return null, so such tests skip there.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Sets the address-space limit to what the process uses now plus `room` bytes.
inline void limit_address_space(std::size_t room) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room;
  struct rlimit rl = {limit, limit};
  ::setrlimit(RLIMIT_AS, &rl);
}

// Takes every block of the heap that is left, chained so that none of them is optimised away.
inline void* volatile heap_taken = nullptr;
inline void exhaust_heap() {
  while (void* block = std::malloc(1024)) {
    *static_cast<void**>(block) = heap_taken;
    heap_taken = block;
  }
}

}  // namespace test_support

#include "platform/signal_cleanup.h"

#include <unistd.h>

#include <csignal>

namespace {

constexpr int kMaxCleanupFiles = 2;

struct SignalCleanup {
  const char* volatile names[kMaxCleanupFiles];  // the files to remove, or nullptr
  volatile std::sig_atomic_t count;              // names in use; 0 while they are changed
};
SignalCleanup cleanup;

}  // namespace

void signal_cleanup_set(const char* first, const char* second) {
  cleanup.count = 0;  // a signal meanwhile sees no half-set list
  cleanup.names[0] = first;
  cleanup.names[1] = second;
  cleanup.count = kMaxCleanupFiles;
}

void signal_cleanup_clear() { cleanup.count = 0; }

void signal_cleanup_run() {
  int count = cleanup.count;
  for (int i = 0; i < count; ++i) {
    const char* name = cleanup.names[i];
    if (name) ::unlink(name);
  }
}

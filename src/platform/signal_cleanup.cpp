#include "platform/signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

// The conversion's two files, or a request's order file and its three companions, and room
// for the user's editor's file besides any of them.
constexpr int kMaxCleanupFiles = 5;

struct SignalCleanup {
  char names[kMaxCleanupFiles][PATH_MAX];  // copies of the names of the files to remove
  volatile std::sig_atomic_t count;        // names in use; only whole names are ever counted
};
SignalCleanup cleanup;

}  // namespace

void signal_cleanup_set(const char* first, const char* second) {
  signal_cleanup_clear();
  if (first) (void)signal_cleanup_add(first);
  if (second) (void)signal_cleanup_add(second);
}

int signal_cleanup_add(const char* name) {
  int count = cleanup.count;
  std::size_t len = std::strlen(name);
  if (count == kMaxCleanupFiles || len >= PATH_MAX) return -1;
  std::memcpy(cleanup.names[count], name, len + 1);
  cleanup.count = count + 1;  // a signal meanwhile sees the name whole, or not at all
  return 0;
}

void signal_cleanup_clear() { cleanup.count = 0; }

void signal_cleanup_forget_last(const char* name) {
  int count = cleanup.count;
  if (count > 0 && std::strcmp(cleanup.names[count - 1], name) == 0) cleanup.count = count - 1;
}

void signal_cleanup_run() {
  int count = cleanup.count;
  for (int i = 0; i < count; ++i) ::unlink(cleanup.names[i]);
}

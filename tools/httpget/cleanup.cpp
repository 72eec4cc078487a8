#include "cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "output_file.h"
#include "platform/ending_signals.h"

namespace {

constexpr int kSlots = 4;  // at most three at once (a response and the jar; or a page, a file
                           // of the fetch and the location file), one spare

struct CleanupState {
  char paths[kSlots][kPathSize];       // the files to remove
  volatile sig_atomic_t used[kSlots];  // 1 while paths[i] is to be removed
};

CleanupState cleanup;  // the one list of the program

sigset_t signal_set() {
  sigset_t set;
  ending_signals(&set);
  return set;
}

// Only async-signal-safe calls: unlink, signal, raise. The default action is back before the
// signal is raised again; it is delivered as the handler returns, and the process ends with
// that signal as its cause.
void on_signal(int sig) {
  for (int i = 0; i < kSlots; i++) {
    if (cleanup.used[i]) unlink(cleanup.paths[i]);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void cleanup_install() {
  catch_ending_signals(on_signal);  // no other ending signal breaks into the removal
  // A write past the file size limit, or into a closed pipe, fails with its reason and the
  // files are discarded as after any failed write.
  ignore_write_signals();
}

void cleanup_hold() {
  sigset_t set = signal_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void cleanup_release() {
  sigset_t set = signal_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int cleanup_add(const char* path) {
  std::size_t len = std::strlen(path);
  if (len >= kPathSize) return -1;
  for (int i = 0; i < kSlots; i++) {
    if (cleanup.used[i]) continue;
    std::memcpy(cleanup.paths[i], path, len + 1);
    cleanup.used[i] = 1;
    return i;
  }
  return -1;
}

void cleanup_drop(int slot) {
  if (slot >= 0 && slot < kSlots) cleanup.used[slot] = 0;
}

#include "platform/memory_guard.h"

#include <sys/prctl.h>

void memory_guard_keep_private() {
  // Also keeps /proc/PID/mem, /proc/PID/environ and ptrace from the user's other processes.
  // The programs started from here are dumpable again: they never see the password typed.
  (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

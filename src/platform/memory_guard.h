// Keeps a typed secret out of reach of other processes and off the disk: once a password is
// being typed, the process makes no core dump and no process of the same user can attach to it
// or read its memory, until it ends. Owns nothing; touches the process's dumpable flag only.
#pragma once

// Marks the process as not dumpable (prctl PR_SET_DUMPABLE 0); safe to call again.
void memory_guard_keep_private();

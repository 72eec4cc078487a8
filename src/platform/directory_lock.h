// One run a directory: vorna holds an exclusive flock(2) on its working directory itself for
// the whole run, its viewer included, and a second vorna or a stranger's httpget there stops
// before it touches a file. Owns the lock's descriptor; touches no file (nothing to plant).
#pragma once

enum class DirectoryLock {
  kTaken,       // this process holds the lock (or the file system has no locks at all)
  kHeld,        // another run holds it
  kCannotOpen,  // the working directory cannot be opened to be locked
};

// The environment variable naming the lock's descriptor to the programs a run starts.
inline constexpr char kLockVariable[] = "VORNA_LOCK_FD";

// vorna: takes the lock on "." through a descriptor of its own, kept open across exec (so the
// viewer that replaces vorna holds it on), and names that descriptor in kLockVariable for the
// programs the run starts. A lock inherited from another run is never taken for its own.
DirectoryLock directory_lock_take();

// httpget: joins the run that started it, when the descriptor kLockVariable names is open, is
// this very directory, and holds its lock: only a process that inherited the descriptor from
// the run has one (a stranger's own descriptor of the directory cannot get the lock while the
// run holds it). Otherwise takes the lock as vorna does.
DirectoryLock directory_lock_join();

// Stops naming the descriptor to the programs started from now on: the viewer keeps the lock,
// but what it starts is no part of the run.
void directory_lock_unname();

// The descriptor the lock is held through, -1 when this process holds none: a program that is
// no part of the run (the user's editor) is started without it.
int directory_lock_descriptor();

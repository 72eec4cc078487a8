/*
 * Clears the name first, then creates the file anew, registers it for cleanup and writes the URL,
 * undoing both steps if the write fails.
 */
#include "location_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cleanup.h"
#include "platform/file_writes.h"
#include "report.h"

int location_remove(char* reason, std::size_t reason_size) {
  // A file that is already gone counts as removed.
  if (unlink(kLocationFile) == 0 || errno == ENOENT) return 0;
  format_reason(reason, reason_size, "%s: cannot remove: %s", kLocationFile, std::strerror(errno));
  return -1;
}

void location_discard() { unlink(kLocationFile); }

int location_write(const char* url, char* reason, std::size_t reason_size) {
  if (location_remove(reason, reason_size) != 0) return -2;
  // The hold spans both the creation and the registration, and is released when the creation fails
  // too.
  cleanup_hold();
  int fd = open(kLocationFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  int slot = fd >= 0 ? cleanup_add(kLocationFile) : -1;
  cleanup_release();
  if (fd < 0) {
    format_reason(reason, reason_size, "%s: cannot create: %s", kLocationFile,
                  std::strerror(errno));
    return -2;
  }
  bool written = write_all(fd, url, std::strlen(url));
  // The error is saved here because close and unlink below may change errno; EIO stands in for an
  // unset errno, so a failed write cannot pass as a success.
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(kLocationFile);
    cleanup_drop(slot);
    format_reason(reason, reason_size, "%s: cannot write: %s", kLocationFile, std::strerror(error));
    return -2;
  }
  return slot;
}

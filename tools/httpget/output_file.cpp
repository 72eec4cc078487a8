/*
 * Writes an output under a temporary name beside its final one and renames it into place when it
 * is complete, so a reader of the final name sees the old file or the whole new one. output_open
 * must come first; after it, output_commit or output_discard closes the stream and gives up the
 * cleanup slot. The first write error is kept in the OutputFile, stops further writes and makes
 * the commit fail.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cleanup.h"
#include "report.h"

namespace {

// The mode a plainly created file would get: mkstemp makes 0600, which a shared output should
// not keep, since it stands for a file the user asked for by name.
mode_t created_file_mode() {
  // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
  // gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int output_open(OutputFile* file, const char* name, OutputAccess access, char* reason,
                std::size_t reason_size) {
  file->stream = nullptr;
  file->error = 0;
  file->cleanup_slot = -1;
  file->name[0] = '\0';
  file->temp_name[0] = '\0';
  std::size_t len = std::strlen(name);
  // The suffix takes 8 bytes with its NUL, so a name may have at most kPathSize - 8.
  if (len == 0 || len + sizeof ".XXXXXX" > kPathSize) {
    format_reason(reason, reason_size, "%s: unusable output file name", name);
    return -1;
  }
  std::memcpy(file->name, name, len + 1);
  std::memcpy(file->temp_name, name, len);
  std::memcpy(file->temp_name + len, ".XXXXXX", sizeof ".XXXXXX");
  cleanup_hold();
  int fd = mkstemp(file->temp_name);  // mode 0600
  if (fd >= 0) file->cleanup_slot = cleanup_add(file->temp_name);
  cleanup_release();
  if (fd < 0) {
    format_reason(reason, reason_size, "%s: cannot create: %s", name, std::strerror(errno));
    return -1;
  }
  if (access == kOutputShared) fchmod(fd, created_file_mode());
  file->stream = fdopen(fd, "wb");
  if (file->stream == nullptr) {
    format_reason(reason, reason_size, "%s: cannot create: %s", name, std::strerror(errno));
    close(fd);
    unlink(file->temp_name);
    cleanup_drop(file->cleanup_slot);
    file->cleanup_slot = -1;
    return -1;
  }
  return 0;
}

// A missing name passes. lstat looks at a link itself, which rename would replace, so a link to a
// directory passes too.
int output_check_name(const OutputFile* file, char* reason, std::size_t reason_size) {
  struct stat st;
  if (lstat(file->name, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  format_reason(reason, reason_size, "%s: cannot write: %s", file->name, std::strerror(EISDIR));
  return -1;
}

int output_write(OutputFile* file, const char* bytes, std::size_t len) {
  if (file->error != 0) return -1;
  if (len > 0 && std::fwrite(bytes, 1, len, file->stream) != len) {
    file->error = errno != 0 ? errno : EIO;
    return -1;
  }
  return 0;
}

int output_truncate(OutputFile* file) {
  if (file->error != 0) return -1;
  // Flushing first keeps buffered bytes from reaching the file after the cut; without the seek the
  // next write would land at the old offset and leave a gap of zeros.
  if (std::fflush(file->stream) != 0 || ftruncate(fileno(file->stream), 0) != 0 ||
      std::fseek(file->stream, 0, SEEK_SET) != 0) {
    file->error = errno != 0 ? errno : EIO;
    return -1;
  }
  return 0;
}

int output_commit(OutputFile* file, char* reason, std::size_t reason_size) {
  int error = file->error;
  if (error == 0 && std::fflush(file->stream) != 0) error = errno;
  if (error == 0 && std::ferror(file->stream)) error = EIO;
  int closed = std::fclose(file->stream);
  file->stream = nullptr;
  if (error == 0 && closed != 0) error = errno;
  if (error == 0 && std::rename(file->temp_name, file->name) != 0) error = errno;
  if (error != 0) unlink(file->temp_name);
  cleanup_drop(file->cleanup_slot);
  file->cleanup_slot = -1;
  if (error != 0) {
    format_reason(reason, reason_size, "%s: cannot write: %s", file->name, std::strerror(error));
    return -1;
  }
  return 0;
}

// A nullptr stream means not open or already committed, so a discard after a commit leaves the
// finished file alone.
void output_discard(OutputFile* file) {
  if (file->stream == nullptr) return;
  std::fclose(file->stream);
  file->stream = nullptr;
  unlink(file->temp_name);
  cleanup_drop(file->cleanup_slot);
  file->cleanup_slot = -1;
}

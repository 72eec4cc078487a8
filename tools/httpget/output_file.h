// An output file that appears under its name only when it was written whole: the bytes go to
// a temporary file beside it (the name plus ".XXXXXX", created anew with O_EXCL), which is
// renamed over the name on commit and deleted on discard or on a signal that ends httpget.
// The rename puts a new file in the name's place, so a link planted there is replaced, never
// followed. Owns the open temporary stream; touches the named file.
#pragma once

#include <cstddef>
#include <cstdio>

inline constexpr std::size_t kPathSize = 4096;  // longest file name taken, with its NUL

struct OutputFile {
  std::FILE* stream;          // the temporary file, or nullptr when not open
  char name[kPathSize];       // the final name
  char temp_name[kPathSize];  // the temporary name beside it
  int error;                  // errno of the first failed write, or 0
  int cleanup_slot;           // where the temporary file is listed for removal on a signal
};

// Who may read the finished file.
enum OutputAccess {
  kOutputShared,   // the mode a plainly created file gets (0666 less the umask)
  kOutputPrivate,  // the user only (0600): it may hold cookies or an echoed password
};

// Creates the temporary file for `name`. 0, or -1 with a reason in `reason`.
int output_open(OutputFile* file, const char* name, OutputAccess access, char* reason,
                std::size_t reason_size);

// Whether the finished file can take its name: 0 when nothing stands there or a file that the
// rename replaces; -1 with a reason when a directory does. Checked before a request is sent, so
// that an answer is never fetched only to be lost.
int output_check_name(const OutputFile* file, char* reason, std::size_t reason_size);

// Appends bytes. 0, or -1 (and `error` set) when they could not all be written.
int output_write(OutputFile* file, const char* bytes, std::size_t len);

// Drops everything written so far, for a response that replaces an earlier one. 0 or -1.
int output_truncate(OutputFile* file);

// Flushes, closes and renames the temporary file to the final name. 0, or -1 with a reason;
// on failure the temporary file is gone and the final name untouched.
int output_commit(OutputFile* file, char* reason, std::size_t reason_size);

// Closes and deletes the temporary file; the final name stays as it was. Safe to repeat.
void output_discard(OutputFile* file);

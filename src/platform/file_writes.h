// Writing files whole: the write loop that survives interrupted writes, and the one check at
// close that every write reached the file (a full disk, a file size limit). Owns nothing.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes all `len` bytes to `fd`, again after a write that a signal interrupted or that a
// non-blocking descriptor put off. Returns false when the descriptor takes no more (an error,
// a closed pipe, a full disk or the file size limit, or a write of nothing).
bool write_all(int fd, const void* bytes, std::size_t len);

// Flushes and closes `file`. True only when every write to it reached the file: a write error
// stays on the stream until then, so this one check covers them all.
bool close_written(std::FILE* file);

// Closes `fd`, written through write_all (`written` its results). True only when all of it
// was written and the close succeeded.
bool close_written(int fd, bool written);

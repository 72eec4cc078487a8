// Opening an input file that must be a plain file: an order file or a request entity file.
// A FIFO, a device or a directory in its place is refused at once, never waited on.
// Owns nothing; touches the named file.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens `path` for reading in binary. nullptr with a reason ("PATH: cannot open WHAT: ...",
// "PATH: WHAT is not a regular file") when it cannot be opened or is no regular file.
std::FILE* open_regular_file(const char* path, const char* what, char* reason,
                             std::size_t reason_size);

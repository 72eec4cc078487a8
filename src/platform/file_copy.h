// Copying a working file into another one that is being written: the bytes of a regular file,
// opened never through a link, a FIFO or a device. Owns nothing; reads the named file.
#pragma once

#include <cstdio>

// Appends the bytes of the regular file `from` to `to`. Returns 1 when they were copied, 0
// when `from` is missing or no regular file (nothing is written), -1 when a read failed
// midway. Errors in writing stay on `to`, for the check when it is closed.
int copy_regular_file(const char* from, std::FILE* to);

// Reading a descriptor to its end into a fixed buffer: the read loop that survives interrupted
// reads, for a pipe from an outside program or a small file it left. Owns nothing.
#pragma once

#include <cstddef>

// Reads `fd` until its end or an error, keeping the first `size` - 1 bytes in `out` and the
// NUL after them; the rest is read and dropped, so a writer on a pipe is never left blocked.
void read_to_end(int fd, char* out, std::size_t size);

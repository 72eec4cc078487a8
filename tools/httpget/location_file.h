// The location file of a fetch: `httpget URL FILE` writes the URL of the final response, after
// every redirect, into tmp_loc.$$$ in the current directory, so that vorna resolves the page's
// links against where the page really came from. The file holds the URL's bytes and nothing
// else (no line end), is readable by the user only (0600) and is created anew: whatever stood
// under the name is removed first, and the file is made with O_EXCL and O_NOFOLLOW, so never
// through a planted link. It exists only after a fetch that succeeded. Touches that file only.
#pragma once

#include <cstddef>

#include "common/order_format.h"

// Removes the location file of an earlier fetch. 0, or -1 with a reason when it stays.
int location_remove(char* reason, std::size_t reason_size);

// Removes the location file of this fetch when what it belongs to could not be kept.
void location_discard();

// Writes `url` as the location file. Returns the file's cleanup slot (cleanup.h; -1 when it
// has none), to be dropped once the fetch is complete, or -2 with a reason (no file left).
int location_write(const char* url, char* reason, std::size_t reason_size);

// The page's facts that a fetch leaves for vorna beside the location file, in the current
// directory: the final answer's Content-Type value (kContentTypeFile, its bytes alone) and the
// cookies every answer of the fetch set (kCookieJarFile, cookie_jar.h). Both are created anew,
// owner-only, never through a planted link, and exist only after a fetch that succeeded.
// Touches those two files only.
#pragma once

#include <cstddef>

#include "transfer.h"

// Removes the files of an earlier fetch. 0, or -1 with a reason when one stays.
int fetch_files_remove(char* reason, std::size_t reason_size);

// Writes both files from the fetch's final answer. 0, or -1 with a reason (neither is left).
int fetch_files_write(const TransferResult* result, char* reason, std::size_t reason_size);

// Removes both files again, when what they belong to could not be kept.
void fetch_files_discard();

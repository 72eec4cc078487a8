// Scans a whole page into form files in a given directory, as the driver's scan loop does,
// for the tests, the benchmark and the fuzzer. every_form and charset_code are the caller's;
// form_count and the scanner's state are reset. Touches page_file and the form files.
#pragma once

#include <cstddef>

// Scans the page held in `data` (`len` bytes) into `dir`. Returns the number of forms found,
// or -1 when `dir` is too long.
int scan_page_into(const void* data, std::size_t len, const char* dir);
// The same for the page in file `path`; -1 also when it cannot be opened.
int scan_file_into(const char* path, const char* dir);

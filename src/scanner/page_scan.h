// The scan loop: scans a whole page into form files, for the driver, the tests, the benchmark
// and the fuzzer alike. scan_options and charset_code are the caller's; form_count and the
// scanner's state are reset. Touches page_file and the form files.
#pragma once

#include <cstddef>

// Scans page_file, already open, into the form directory (set_form_dir, the current directory
// by default): every form until the page is over. Then closes the page and sets the form
// directory back to the current one. Returns the number of forms found (form_count).
int scan_open_page();

// Scans the page held in `data` (`len` bytes) into `dir`. Returns the number of forms found.
int scan_page_into(const void* data, std::size_t len, const char* dir);

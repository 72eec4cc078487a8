// What the driver asks of the scan, set before it and never reset by it.
#pragma once

#include <cstdint>

struct ScanOptions {
  std::uint8_t every_form;  // 1 for -e: the index file of every form is written, also of
                            // forms without a text field
  std::uint8_t utf8_page;   // 1: the page is UTF-8 as it came (not converted): its form files
                            // say so, and its character references are decoded into UTF-8
};
inline ScanOptions scan_options = {0, 0};

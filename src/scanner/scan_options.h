// What the driver asks of the scan, set before it and never reset by it.
#pragma once

#include <cstdint>

struct ScanOptions {
  std::uint8_t every_form;  // 1 for -e: the index file of every form is written, also of
                            // forms without a text field
};
inline ScanOptions scan_options = {0};

// Fuzz target: the scanner over an arbitrary page. Every pair of form files it closes must
// hold what the dialogue relies on; the page may end anywhere, also inside a tag, where the
// program ends (end_program lands back here).
#include <cstddef>
#include <cstdint>

#include "form_check.h"
#include "fuzz_run.h"
#include "scanner/form_files.h"
#include "scanner/form_scan.h"
#include "scanner/page_scan.h"
#include "scanner/scan_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_setup();
  fuzz_reset(nullptr, 0, 0);
  scan_options.every_form = 1;  // every form gets its index written, and checked
  scan_options.utf8_page = fuzz_page_is_utf8(data, size) ? 1 : 0;
  volatile bool whole = false;  // set between setjmp and a possible longjmp
  if (setjmp(fuzz_exit) == 0) {
    scan_page_into(data, size, "");
    whole = true;
  }
  // A scan that ended the program inside a form left that form's pair unfinished, and the pair
  // of foreign controls unwritten.
  check_form_files(form_file.data_file ? form_count - 1 : form_count, whole);
  fuzz_check_output_end();
  return 0;
}

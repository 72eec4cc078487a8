/*
 * Loops over one page's forms, between a reset of the scanner's state and the closing steps.
 */
#include "scanner/page_scan.h"

#include "platform/page_reader.h"
#include "scanner/foreign_controls.h"
#include "scanner/form_files.h"
#include "scanner/form_scan.h"

int scan_open_page() {
  reset_scan_state();
  remove_earlier_foreign_controls();
  while (scan_form() == ScanResult::kPageGoesOn) {
  }
  close_foreign_controls();
  page_close();
  set_form_dir("");
  // Not the loop's rounds: the call that returns kPageOver may also have written a form, so
  // "<form>end" gives 0 rounds but 1 form.
  return form_count;
}

int scan_page_into(const void* data, std::size_t len, const char* dir) {
  set_form_dir(dir);
  page_open_memory(data, len);
  return scan_open_page();
}

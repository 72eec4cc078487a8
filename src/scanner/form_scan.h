// The form extraction loop: each call of scan_form reads page_file on to the next form and
// writes it into its pair of form files (tmp_dX.$$$ and tmp_iX.$$$, form_file_name), with
// a progress mark on standard output for every tag handled inside the form. Owns form_count.
#pragma once

#include <cstdint>

extern int form_count;  // forms found by the scan; form_file_name names the files of each

// Puts the whole scanner back as at start-up: the form files' write state, the text-run writer,
// and form_count (not scan_options, not the form directory). Called at
// start-up and by every scan of a page.
void reset_scan_state();

// What a call of scan_form comes to.
enum class ScanResult : std::uint8_t {
  kPageGoesOn = 0,  // a form was written and the page goes on
  kPageOver = 255,  // the page is over, whether or not this call wrote a form
};

// Writes the next form of the page, however many came before it.
ScanResult scan_form();

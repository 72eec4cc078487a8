// The fuzzer's check of the scanner's output: every pair of form files that a scan closed
// must hold what the dialogue relies on. Reads tmp_dX.$$$ and tmp_iX.$$$ (tmp_d0.$$$ and
// tmp_i0.$$$ too) in the current directory; aborts with a message at the first breach.
#pragma once

// Checks forms 1 to `closed`, whose pairs the scan closed (all its forms, or all but the last
// when the page ended inside a tag), and, when the scan came to the page's end (`whole`), the
// pair of foreign controls if the page has one.
void check_form_files(int closed, bool whole);

// The fuzzer's check of the scanner's output: every pair of form files that a scan closed
// must hold what the dialogue relies on. Reads tmp_dX.$$$ and tmp_iX.$$$ in the current
// directory; aborts with a message at the first breach.
#pragma once

// Checks forms 1 to `closed`, whose pairs the scan closed (all its forms, or all but the last
// when the page ended inside a tag).
void check_form_files(int closed);

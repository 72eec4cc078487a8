// Stand-in until the scanner lands: a page without forms.
#include "scanner/form_scan.h"

void reset_scan_state() {}
std::uint8_t scan_form() { return 255; }

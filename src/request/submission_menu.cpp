// Stand-in until the request builder lands.
#include "request/submission_menu.h"

std::uint8_t submission_menu(FieldTable*, const char*, std::uint8_t) { return 0; }

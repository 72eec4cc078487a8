/*
 * Start-up values of the page-wide state: no page, no forms, kanji code unknown.
 */
#include "driver/driver_state.h"

std::uint8_t every_form = 0;
const char* page_argument = "";
char base_url[kUrlSize] = "";
char action_text[kActionSize] = "";
std::uint8_t form_count = 0;
std::int16_t charset_code = kCharsetUnknown;
std::int16_t guessed_charset = kCharsetEuc;

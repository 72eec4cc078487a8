#include "common/charset.h"

std::int16_t charset_code = kCharsetUnknown;

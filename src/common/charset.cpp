#include "common/charset.h"

std::int16_t charset_code = kCharsetUnknown;
std::int16_t guessed_charset = kCharsetNotGuessed;

void reset_charset() {
  charset_code = kCharsetUnknown;
  guessed_charset = kCharsetNotGuessed;
}

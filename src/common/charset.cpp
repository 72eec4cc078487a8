/*
 * Holds the charset globals; reset_charset repeats their initialisers, so a start-up value must
 * change in both places.
 */
#include "common/charset.h"

std::int16_t charset_code = kCharsetUnknown;
bool charset_locked = false;
std::int16_t guessed_charset = kCharsetNotGuessed;
bool charset_rescan_utf8 = false;

void reset_charset() {
  charset_code = kCharsetUnknown;
  charset_locked = false;
  guessed_charset = kCharsetNotGuessed;
  charset_rescan_utf8 = false;
}

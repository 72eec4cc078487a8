// The Shift-JIS byte classes that every part cuts, checks and converts texts by. Owns nothing.
#pragma once

// True for the first byte of a two-byte Shift-JIS character.
inline bool is_sjis_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for the second byte of a two-byte Shift-JIS character.
inline bool is_sjis_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

#include "platform/terminal_keys.h"

namespace {

// The key of a CSI sequence ending in `final` without a number before it ("[A", "[1;5A").
int key_of_letter(unsigned char final) {
  switch (final) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    default: return kKeySequence;
  }
}

// The key of "[N~" (VT220 style; the Linux console and rxvt send Home and End so).
int key_of_number(int number) {
  switch (number) {
    case 1:
    case 7: return kKeyHome;
    case 3: return kKeyDelete;
    case 4:
    case 8: return kKeyEnd;
    case 200: return kKeyPasteStart;
    default: return kKeySequence;
  }
}

}  // namespace

int key_of_sequence(const unsigned char* bytes, std::size_t len) {
  if (len < 2) return kKeySequence;
  const unsigned char final = bytes[len - 1];
  if (bytes[0] == 'O') return len == 2 ? key_of_letter(final) : kKeySequence;
  if (bytes[0] != '[' || bytes[1] == '[') return kKeySequence;  // "[[A": F1 of the console
  // Parameters: the first number counts; a modifier after ';' leaves the key as it is.
  int number = -1;
  for (std::size_t i = 1; i + 1 < len; ++i) {
    unsigned char c = bytes[i];
    if (c == ';') break;
    if (c < '0' || c > '9') return kKeySequence;  // private or intermediate bytes
    number = (number < 0 ? 0 : number) * 10 + (c - '0');
    if (number > 9999) return kKeySequence;
  }
  if (final == '~') return key_of_number(number);
  if (number > 1) return kKeySequence;  // "[2A" is no key a terminal sends
  return key_of_letter(final);
}

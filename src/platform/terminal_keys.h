// The keys a terminal sends as escape sequences (xterm, the Linux console, rxvt and their
// kin), by name, and the other keys the console reads beside the bytes of characters. Owns
// no state; touches nothing.
#pragma once

#include <cstddef>

// Key codes above the byte values 0 to 255 that console_read_key and console_read_edit_key
// give besides single bytes.
enum TerminalKey : int {
  kKeySequence = 0x100,  // an escape sequence that names no key below: ignored whole
  kKeyCharacter,         // a character beyond ASCII, read whole (its bytes come with it)
  kKeyUp,
  kKeyDown,
  kKeyRight,
  kKeyLeft,
  kKeyHome,
  kKeyEnd,
  kKeyDelete,
  kKeyPasteStart,  // the terminal begins to send pasted text (bracketed paste)
  kKeyAltEnter,    // ESC and Enter together: Alt-Enter, or Meta-Enter
  kKeyRedraw,      // no key: the terminal was resized or the program continued after a stop
};

// The bytes that end pasted text in bracketed paste, after the ESC.
inline constexpr char kPasteEndSequence[] = "[201~";

// What an escape sequence stands for, given its bytes after the ESC: "[A" (CSI), "OA"
// (SS3), "[3~", "[1;5D" (with a modifier, taken as the key itself), "[[A" (a function key of
// the Linux console). kKeySequence for one that names none of the keys.
int key_of_sequence(const unsigned char* bytes, std::size_t len);

#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

// The sequences of xterm, the Linux console and rxvt for the keys the editor knows; others
// are one key that names none.
TEST(TerminalKeys, SequencesTable) {
  struct Case {
    std::string after_esc;
    int key;
  } cases[] = {
      {"[A", kKeyUp},
      {"[B", kKeyDown},
      {"[C", kKeyRight},
      {"[D", kKeyLeft},
      {"OA", kKeyUp},
      {"OD", kKeyLeft},
      {"[H", kKeyHome},
      {"[F", kKeyEnd},
      {"OH", kKeyHome},
      {"OF", kKeyEnd},
      {"[1~", kKeyHome},
      {"[4~", kKeyEnd},
      {"[7~", kKeyHome},
      {"[8~", kKeyEnd},
      {"[3~", kKeyDelete},
      {"[200~", kKeyPasteStart},
      {"[1;5D", kKeyLeft},
      {"[1;2H", kKeyHome},
      {"[3;5~", kKeyDelete},
      {"[2~", kKeySequence},     // Insert
      {"[15~", kKeySequence},    // F5
      {"[[A", kKeySequence},     // F1 of the Linux console
      {"OP", kKeySequence},      // F1 of xterm
      {"[2A", kKeySequence},     // a cursor movement no key sends
      {"[?1;2c", kKeySequence},  // a terminal's answer
      {"[201~", kKeySequence},   // a paste's end outside a paste
      {"[", kKeySequence},
      {"O", kKeySequence},
      {"[99999999~", kKeySequence},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.after_esc.data());
    EXPECT_EQ(key_of_sequence(bytes, c.after_esc.size()), c.key) << c.after_esc;
  }
}

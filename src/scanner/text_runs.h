// The text-run writer: writes a form's text into its data file with blanks folded, label
// strings ended and break records put in. Owns the writer's state (text_run); writes through
// scanner/form_files.
#pragma once

#include <cstdint>

struct TextRunState {
  std::uint8_t blank_pending;  // the last byte of the text run was a blank or a newline
  std::int8_t line_state;      // line breaks owed: br adds 1, p/table/tr set 5; wraps
  std::uint8_t label_pending;  // an input record's label string is not ended yet: the next
                               // blank or newline of the text ends it, or a 0 written or
                               // a break record in its place
};
extern TextRunState text_run;

// Puts the writer back as at start-up: no blank, break or label pending.
void reset_text_runs();

// Bytes that a text run takes as they are, leaving the writer's state alone once one visible
// byte has been written: everything but markup starts, blanks, tabs, newlines and 0.
struct PlainTextTable {
  bool plain[256];
  constexpr PlainTextTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = true;
    plain[static_cast<unsigned char>('<')] = plain[static_cast<unsigned char>('&')] = false;
    plain[static_cast<unsigned char>(' ')] = plain[static_cast<unsigned char>('\t')] = false;
    plain[static_cast<unsigned char>('\n')] = plain[0] = false;
  }
};
inline constexpr PlainTextTable kPlainText;

// Writes one byte into the current text run: tabs become blanks, a stretch of blanks and
// newlines keeps its first byte, a visible byte after owed line breaks gets a break record
// first, and the first blank or newline after an input record ends its label string.
void put_text_char(unsigned char c);

// After a visible byte has been written: writes what follows it in the page block in hand in
// one go as long as the writer would pass it on unchanged.
void write_plain_run();

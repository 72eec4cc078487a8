// The text-run writer: writes a form's text into its data file with blanks folded, break
// records put in, and the label string of an input or option record taken into that record.
// Owns the writer's state (text_run); writes through scanner/form_files.
#pragma once

#include <cstdint>

// Whose label the text is taken into, and where the label ends.
enum : std::uint8_t {
  kLabelNone = 0,  // no record waits for its label: the text goes to the text run
  kLabelWord = 1,  // an input's: it ends with the first blank or newline, which it includes
  kLabelRun = 2,   // an option's: it ends where a text run would (a 0: the next record, a
                   // break, an end of select, the end of the form)
};

struct TextRunState {
  std::uint8_t blank_pending;  // the last byte written was a blank or a newline
  std::int8_t line_state;      // line breaks owed: br adds 1, p/table/tr set 5; wraps
  std::uint8_t label_pending;  // kLabelNone, or the kind of label the record held open in
                               // form_file takes the text into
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

// Holds the record just assembled open for its label (kLabelWord or kLabelRun): the text that
// follows goes into its label string until the label ends, and the record is written then.
void take_label(std::uint8_t label);
// Ends a label that is being taken and writes its record; nothing when none is.
void end_label();

// Writes one byte into the current text run: tabs become blanks, a stretch of blanks and
// newlines keeps its first byte, a visible byte after owed line breaks gets a break record
// first; a 0 byte ends the run (and a label being taken), the first blank or newline an
// input's label.
void put_text_char(unsigned char c);

// After a visible byte has been written: writes what follows it in the page block in hand in
// one go as long as the writer would pass it on unchanged.
void write_plain_run();

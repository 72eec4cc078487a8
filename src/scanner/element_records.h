// The element record writers: read the attributes of a form, input, select or option tag whose
// name has just been read and write its record into the form data file; and the charset test
// of a meta tag met before a form, which may set charset_code. Owns the state of the record
// string being placed.
#pragma once

#include <cstdint>

// Each writer first ends the text run (its 0 byte), then reads the tag through its '>'.
void write_form_header();
void write_input_record();   // once its record is written: sets the text run's label_pending,
                             // and has_text_field for subtype 't'
int write_select_record();   // 0, or -1 when the select gets no record (no name, or no room)
void write_option_record();

// Puts the record string state back as at start-up: no string being placed.
void reset_record_strings();

// Gives a checkbox or radio record that has no 'v' string the value "on".
void add_default_on();

// Reads the rest of a meta tag (at most 128 bytes, through its '>') and sets charset_code
// from the character set it names, if any.
void meta_charset_test();

// The attribute readers the writers share.
// The first byte of a name or value after blanks and double quotes; `quoted` tells whether a
// double quote came before it. A double quote right after a double quote gives 0.
unsigned char read_value_start(bool& quoted);
// After an attribute's first letter: reads its value, placing it as a record string (after
// `tag_byte` unless that is 0) when `keep` is set. Returns true when the tag ended.
bool read_attr_value(unsigned char tag_byte, bool keep);
// Reads over an attribute that is not kept. Returns true when the tag ended.
bool skip_attr_value();

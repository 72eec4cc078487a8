// The element record writers: read the attributes of a form, input, select, option, textarea
// or button tag whose name has just been read and assemble its record for the form data file; and
// the charset test of a meta tag met before a form, which may set charset_code. Owns nothing.
#pragma once

#include <cstdint>

// Each writer first ends the text run (its 0 byte), then reads the tag through its '>'. The
// form header and select records are written at once; input and option records are held for
// their label (the text-run writer writes them when it ends).
void write_form_header();
// A control whose form attribute names another form, or outside a form, goes to the pair of
// foreign controls (scanner/foreign_controls.h); one outside a form without it gives nothing.
void write_input_record();  // sets has_text_field for subtype 't'
// 0; 1 when the select went to the pair of foreign controls, which is still in hand for its
// options (end_foreign_control ends it); -1 when it gets no record (it has no name, or
// belongs to no form).
int write_select_record();
void write_option_record();
// A textarea is a text field whose value is its content: the record takes the content through
// "</textarea" and the rest of that end tag. Returns false when the page ended inside the
// content; the record then holds what was read.
bool write_textarea_record();  // sets has_text_field

// A button element is an input record of kFlagButton (subtype submit, reset or button) whose
// label is its content: the text up to its end tag, where the form scan calls
// end_button_label.
void write_button_record();
void end_button_label();

// A fieldset or optgroup start tag: its attributes through its '>', and whether it disables
// what it holds (scanner/disabled_scope).
void read_fieldset_tag();
void read_optgroup_tag();

// Gives a checkbox or radio record that has no 'v' string the value "on".
void add_default_on();

// Reads the rest of a meta tag (at most 128 bytes, through its '>') and sets charset_code
// from the character set it names, if any, unless charset_locked (the byte order mark or the
// HTTP header named the code).
void meta_charset_test();

// The strings of input and option records: tagged strings ('n' name, 'v' value) and the
// label text after them, told apart without any mark of their own in the form data file.
// Reads the current record from the form data file through read_record_string.
#pragma once

#include <cstddef>

// Reads an input record's strings into three kTextSize buffers: the name and the value (the
// rest of the last 'n' and 'v' strings; empty when missing) and the label string, whole.
// `choice_item` is true for a checkbox or radio record, which always holds a 'v' string.
void read_input_strings(char* name, char* value, char* label, bool choice_item);

// Reads an option record's value string, if any, and its label text into two kTextSize
// buffers. An option without a value gets its label text as the value: returns true then.
bool read_option_strings(char* value, char* label);

// The test read_input_strings applies to a string that begins with 'n' or 'v': whether it
// has the shape of a label string, one blank or newline and that at its very end.
bool has_label_shape(const char* text, std::size_t length);

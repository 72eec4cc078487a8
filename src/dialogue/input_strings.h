// The strings of input and option records, read by their tags: the name ('n'), the value
// ('v') and the label ('l'); a string of any other tag is passed over. Reads the current
// record from the form data file through the record reader.
#pragma once

#include <string>

// Reads an input record's strings: the name and the value (the last 'n' and 'v' strings; empty
// when missing) and the label string.
void read_input_strings(std::string& name, std::string& value, std::string& label);

// Reads an option record's value (its last 'v' string) and its label text. An option without
// a value gets its label text as the value: returns true then.
bool read_option_strings(std::string& value, std::string& label);

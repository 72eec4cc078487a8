// Input records: named text, password and textarea fields asked line by line, named hidden
// fields added at once, submit buttons kept for the end of the form, checkboxes and radios
// handed to the choice groups. Reads the form data file and answers from standard input.
#pragma once

#include <cstdint>

#include "request/field_table.h"

// Dispatches an input record by its type letter (`subtype`). Returns 0 or a navigation key.
std::uint8_t play_input_record(std::uint8_t kind, std::uint8_t subtype, std::uint8_t flag);

// A text, password or textarea (`area`) field: one without a name is passed over; a named one
// commits a pending group first, then is asked. Returns 0 or the navigation key pressed at
// the commit.
std::uint8_t ask_text_field(bool password, bool area = false);

// Prints the text prompt (with the default value for a text field), reads the answer (several
// lines for a text area where the line editor reads it), converts it (through a pipe Enter
// alone takes the default) and adds the pair to `table`.
void prompt_text_value(FieldTable* table, const char* prompt, const char* name,
                       const char* default_value, bool password, bool area = false);

void add_hidden_field();
void remember_submit();
void skip_input_record();

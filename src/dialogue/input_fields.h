// Input records: named text, password and textarea fields asked line by line, named hidden
// fields added at once, submit buttons (inputs and button elements) kept for the end of the
// form, disabled controls passed over, checkboxes and radios
// handed to the choice groups. Reads the form data file and answers from standard input.
#pragma once

#include <cstdint>
#include <string>

#include "common/step.h"
#include "dialogue/record_reader.h"
#include "request/field_table.h"

// Dispatches an input record by its type letter (its subtype). Returns kGoOn or a navigation
// step.
Step play_input_record(const RecordHead& head);

// A text, password or textarea field: one without a name is passed over; a named one commits
// a pending group first, then is asked. Returns kGoOn or the navigation step taken at the
// commit.
Step ask_text_field(bool password, bool textarea);

// Prints the text prompt (with the default value for a text field), reads the answer (several
// lines for a textarea where the line editor reads it), converts it (through a pipe Enter
// alone takes the default) and adds the pair to `table`. A textarea's value goes with CR LF
// line ends, as a browser sends it.
void prompt_text_value(FieldTable* table, const char* prompt, const std::string& name,
                       const std::string& default_value, bool password, bool textarea);

void add_hidden_field();
// A submit or image input, or a button element of a submit type (subtype 's').
void remember_submit(const RecordHead& head);
void skip_input_record();

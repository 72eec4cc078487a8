// Choice groups: gathers consecutive radio buttons, checkboxes and the options of a select
// into the pending group of the choice data, has each full page of ten asked when the group
// goes on past it, and when the group ends asks the rest and adds the chosen values to
// field_table. Reads the choice records' strings from the form data file.
#pragma once

#include <cstdint>
#include <string>

#include "common/step.h"
#include "dialogue/record_reader.h"

// Record handlers, given the record's head (its flags: checked, multiple or selected). Each
// returns kGoOn, or the navigation step taken at a prompt.
Step add_checkbox_item(const RecordHead& head);
Step add_radio_item(const RecordHead& head);
Step start_select(const RecordHead& head);
Step add_option_item(const RecordHead& head);
Step end_group_at_break(const RecordHead& head);

// Ends the pending group (group_state not 0): asks what is unasked, adds the chosen pairs and
// clears the group. Returns kGoOn, or the navigation step (nothing added, the group stays).
Step commit_group();

// Before an item joins the group (`state` the group_state it joins): asks the group's latest
// page when it is full, since the group goes on past it.
Step ask_if_page_full(std::uint32_t state);

// Ends `text` at its first CR or LF.
void cut_at_line_end(std::string& text);

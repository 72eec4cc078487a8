// Choice groups: gathers consecutive radio buttons, checkboxes and the options of a select
// into the pending group of the choice data, has each full page of ten asked when the group
// goes on past it, and when the group ends asks the rest and adds the chosen values to
// field_table. Reads the choice records' strings from the form data file.
#pragma once

#include <cstdint>
#include <string>

#include "dialogue/record_reader.h"

// Record handlers, given the record's head (its flags: checked, multiple or selected). Each
// returns 0, or the navigation key pressed in a prompt.
std::uint8_t add_checkbox_item(const RecordHead& head);
std::uint8_t add_radio_item(const RecordHead& head);
std::uint8_t start_select(const RecordHead& head);
std::uint8_t add_option_item(const RecordHead& head);
std::uint8_t end_group_at_break(const RecordHead& head);

// Ends the pending group (group_state not 0): asks what is unasked, adds the chosen pairs and
// clears the group. Returns 0, or the navigation key (nothing added, the group stays).
std::uint8_t commit_group();

// Before an item joins the group (`state` the group_state it joins): asks the group's latest
// page when it is full, since the group goes on past it.
std::uint8_t ask_if_page_full(std::uint32_t state);

// Ends `text` at its first CR or LF.
void cut_at_line_end(std::string& text);

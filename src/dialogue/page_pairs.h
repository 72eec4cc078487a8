// The pairs the dialogue puts into the field table, each into the slot kept where its control
// stands. What the page gives is Shift-JIS and goes into the page's code on the way
// (convert_page_value); what is in that code already (a typed answer, a group's name
// converted once for all its items) goes as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "request/field_table.h"

// Which texts of a pair are still as the page has them.
enum class FromPage : std::uint8_t { kName, kValue, kBoth };

// Puts the pair into `slot` of `table`, kept for it by field_table_keep_slot.
void put_page_pair(FieldTable* table, std::size_t slot, const std::string& name,
                   const std::string& value, FromPage from_page);

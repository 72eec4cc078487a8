// The field table: the name/value pairs of one submission in the order of their controls in
// the form: a pair is added where its control stands, or a slot is kept there for the pair
// (a choice, a button) that is known only later. Owns copies of every text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FieldSlot {
  std::string name;   // copy of the pair's name
  std::string value;  // copy of its value
  bool filled;        // it holds a pair (a slot kept for a choice may stay empty)
};

struct FieldTable {
  std::vector<FieldSlot> slots;  // the pairs and kept slots in the order of their controls
  std::size_t walk_pos;          // the slot that the next field_table_next yields
};

extern FieldTable field_table;  // the one table of the system

// The table never refuses a pair: memory that runs out ends the program with kTextNoMemory,
// so that no pair is ever missing from a request without a word.

// Empties the table.
void field_table_create(FieldTable* table);
// Adds a copy of the pair at the end.
void field_table_add(FieldTable* table, const char* name, const char* value);
// Keeps an empty slot at the end for a pair that field_table_fill puts there later; returns
// its number. kNoSlot stands for no slot at all (a control that sends nothing).
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
std::size_t field_table_keep_slot(FieldTable* table);
// Puts a copy of the pair into `slot`, which field_table_keep_slot gave since the table was
// last emptied.
void field_table_fill(FieldTable* table, std::size_t slot, const char* name, const char* value);
void field_table_rewind(FieldTable* table);
// The next pair of the walk (slots left empty are passed over), its texts owned by the table
// until it is emptied. 0 or -1 at its end.
int field_table_next(FieldTable* table, const char** name, const char** value);
// Frees every pair and the memory that held them.
void field_table_free(FieldTable* table);

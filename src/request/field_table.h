// The field table: the name/value pairs of one submission, in the order the dialogue adds
// them, as many as a form gives. Owns copies of every text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FieldSlot {
  std::string name;   // copy of the pair's name
  std::string value;  // copy of its value
};

struct FieldTable {
  bool created;                  // created and not freed since: it takes pairs
  std::vector<FieldSlot> slots;  // the pairs in the order added
  std::size_t walk_pos;          // the slot that the next field_table_next yields
};

extern FieldTable field_table;  // the one table of the system

// Empties the table and makes it take pairs. Returns 0.
int field_table_create(FieldTable* table);
// Adds a copy of the pair. Returns 0, or -1 for a table not created. (Memory that runs out ends
// the program with its message: a pair is never lost without a word.)
int field_table_add(FieldTable* table, const char* name, const char* value);
void field_table_rewind(FieldTable* table);
// The next pair of the walk, its texts owned by the table until it is freed. 0 or -1 at its end.
int field_table_next(FieldTable* table, const char** name, const char** value);
// Frees every pair; the table takes none until it is created again.
void field_table_free(FieldTable* table);

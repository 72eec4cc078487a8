// The field table: the name/value pairs of one submission, in the order the dialogue adds
// them, at most kFieldTableSize. Owns its slot array and heap copies of every text.
#pragma once

#include <cstdint>

#include "common/limits.h"

struct FieldSlot {
  char* name;   // heap copy, or nullptr for a free slot
  char* value;  // heap copy, or nullptr for a free slot
};

struct FieldTable {
  FieldSlot* slots;        // kFieldTableSize slots; nullptr before creation and after freeing
  std::uint16_t walk_pos;  // the slot that the next field_table_next yields
};

extern FieldTable field_table;  // the one table of the system

int field_table_create(FieldTable* table);  // 0, or -1 when memory runs out
int field_table_add(FieldTable* table, const char* name, const char* value);  // 0 or -1
void field_table_rewind(FieldTable* table);
int field_table_next(FieldTable* table, const char** name, const char** value);  // 0 or -1
void field_table_free(FieldTable* table);

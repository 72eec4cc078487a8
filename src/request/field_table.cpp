#include "request/field_table.h"

#include <new>

#include "common/texts.h"
#include "platform/fatal.h"

FieldTable field_table = {{}, 0};

namespace {

// Memory that ran out while the table grew ends the program with its message, even where
// start-up has not made every allocation do so: a pair is never dropped without a word.
[[noreturn]] void out_of_memory() { fatal_error("%s", kTextNoMemory); }

}  // namespace

void field_table_create(FieldTable* table) { table->slots.clear(); }

void field_table_add(FieldTable* table, const char* name, const char* value) {
  try {
    table->slots.push_back({name, value, true});
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

std::size_t field_table_keep_slot(FieldTable* table) {
  try {
    table->slots.push_back({"", "", false});
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
  return table->slots.size() - 1;
}

void field_table_fill(FieldTable* table, std::size_t slot, const char* name, const char* value) {
  if (slot >= table->slots.size()) return;  // no slot kept: the caller's control sends nothing
  try {
    table->slots[slot] = {name, value, true};
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}

void field_table_rewind(FieldTable* table) { table->walk_pos = 0; }

int field_table_next(FieldTable* table, const char** name, const char** value) {
  while (table->walk_pos < table->slots.size() && !table->slots[table->walk_pos].filled)
    ++table->walk_pos;
  if (table->walk_pos >= table->slots.size()) return -1;
  const FieldSlot& slot = table->slots[table->walk_pos++];
  *name = slot.name.c_str();
  *value = slot.value.c_str();
  return 0;
}

void field_table_free(FieldTable* table) { std::vector<FieldSlot>().swap(table->slots); }

#include "request/field_table.h"

FieldTable field_table = {false, {}, 0};

int field_table_create(FieldTable* table) {
  table->slots.clear();
  table->created = true;
  return 0;
}

int field_table_add(FieldTable* table, const char* name, const char* value) {
  if (!table->created) return -1;
  table->slots.push_back({name, value, true});
  return 0;
}

std::size_t field_table_keep_slot(FieldTable* table) {
  if (!table->created) return kNoSlot;
  table->slots.push_back({"", "", false});
  return table->slots.size() - 1;
}

int field_table_fill(FieldTable* table, std::size_t slot, const char* name, const char* value) {
  if (!table->created || slot >= table->slots.size()) return -1;
  table->slots[slot] = {name, value, true};
  return 0;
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

void field_table_free(FieldTable* table) {
  std::vector<FieldSlot>().swap(table->slots);
  table->created = false;
}

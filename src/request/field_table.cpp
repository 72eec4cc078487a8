#include "request/field_table.h"

#include <cstdlib>
#include <cstring>

FieldTable field_table = {nullptr, 0};

namespace {

char* copy_text(const char* text) {
  std::size_t len = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(len));
  if (copy) std::memcpy(copy, text, len);
  return copy;
}

}  // namespace

// A table created anew without having been freed (a form left by a navigation key, or shown
// again) releases its old array first: nothing reads it again.
int field_table_create(FieldTable* table) {
  FieldSlot* slots = static_cast<FieldSlot*>(std::calloc(kFieldTableSize, sizeof(FieldSlot)));
  if (!slots) return -1;
  field_table_free(table);
  table->slots = slots;
  return 0;
}

int field_table_add(FieldTable* table, const char* name, const char* value) {
  if (!table->slots) return -1;
  std::size_t i = 0;
  while (i < kFieldTableSize && table->slots[i].name) ++i;
  if (i == kFieldTableSize) return -1;
  char* name_copy = copy_text(name);
  char* value_copy = copy_text(value);
  if (!name_copy || !value_copy) {
    std::free(name_copy);
    std::free(value_copy);
    return -1;
  }
  std::free(table->slots[i].value);
  table->slots[i] = {name_copy, value_copy};
  return 0;
}

void field_table_rewind(FieldTable* table) { table->walk_pos = 0; }

int field_table_next(FieldTable* table, const char** name, const char** value) {
  if (!table->slots || table->walk_pos >= kFieldTableSize) return -1;
  const FieldSlot& slot = table->slots[table->walk_pos];
  if (!slot.name) return -1;
  *name = slot.name;
  *value = slot.value;
  ++table->walk_pos;
  return 0;
}

void field_table_free(FieldTable* table) {
  if (!table->slots) return;
  for (std::size_t i = 0; i < kFieldTableSize; ++i) {
    std::free(table->slots[i].name);
    std::free(table->slots[i].value);
  }
  std::free(table->slots);
  table->slots = nullptr;
}

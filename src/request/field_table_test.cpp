#include "request/field_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/texts.h"
#include "testing/memory_limits.h"
#include "testing/test_support.h"

namespace {

std::vector<std::pair<std::string, std::string>> walk(FieldTable* table) {
  std::vector<std::pair<std::string, std::string>> pairs;
  field_table_rewind(table);
  const char* name;
  const char* value;
  while (field_table_next(table, &name, &value) == 0) pairs.emplace_back(name, value);
  return pairs;
}

}  // namespace

// As many pairs as a form gives: a form of many hidden fields loses none.
TEST(FieldTable, HoldsEveryPairInOrder) {
  FieldTable table = {};
  field_table_create(&table);
  EXPECT_TRUE(walk(&table).empty());
  const int count = 100000;
  for (int i = 0; i < count; ++i) field_table_add(&table, "n", std::to_string(i).c_str());
  auto pairs = walk(&table);
  ASSERT_EQ(pairs.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(pairs[i], std::make_pair(std::string("n"), std::to_string(i)));
  EXPECT_EQ(walk(&table), pairs);  // rewinding yields the same pairs again
  field_table_free(&table);
  EXPECT_TRUE(table.slots.empty());
  EXPECT_TRUE(walk(&table).empty());
}

TEST(FieldTable, CopiesTextsAndKeepsEmptyOnes) {
  FieldTable table = {};
  field_table_create(&table);
  char name[] = "q";
  char value[] = "abc";
  field_table_add(&table, name, value);
  field_table_add(&table, "q", "");
  field_table_add(&table, "", "x");
  name[0] = 'Z';
  value[0] = 'Z';
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(walk(&table), (std::vector<P>{{"q", "abc"}, {"q", ""}, {"", "x"}}));
  field_table_create(&table);  // created anew while holding pairs: empty
  EXPECT_TRUE(walk(&table).empty());
  field_table_free(&table);
  field_table_free(&table);  // freeing twice is harmless
}

// A slot kept for a pair known later holds its place among the pairs added after it; one
// left empty is passed over by the walk.
TEST(FieldTable, KeptSlotsHoldTheirPlace) {
  FieldTable table = {};
  field_table_create(&table);
  const std::size_t radio = field_table_keep_slot(&table);
  field_table_add(&table, "h", "1");
  const std::size_t unchecked = field_table_keep_slot(&table);
  const std::size_t button = field_table_keep_slot(&table);
  field_table_add(&table, "t", "x");
  field_table_fill(&table, button, "go", "Go");
  field_table_fill(&table, radio, "r", "b");
  field_table_fill(&table, 99, "no", "slot");  // no such slot: nothing changes
  field_table_fill(&table, kNoSlot, "no", "slot");
  static_cast<void>(unchecked);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(walk(&table), (std::vector<P>{{"r", "b"}, {"h", "1"}, {"go", "Go"}, {"t", "x"}}));
  field_table_free(&table);
}

// The table refuses no pair: a table emptied or freed takes pairs again at once, and memory
// that runs out ends the program with its message, even where start-up has not made every
// allocation do so.
TEST(FieldTable, NoPairIsDroppedWithoutAWord) {
  FieldTable table = {};
  field_table_add(&table, "never", "created");
  field_table_free(&table);
  field_table_add(&table, "after", "free");
  const std::size_t slot = field_table_keep_slot(&table);
  field_table_fill(&table, slot, "kept", "slot");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(walk(&table), (std::vector<P>{{"after", "free"}, {"kept", "slot"}}));
  field_table_free(&table);

  if (test_support::kAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not return null";
  const std::string big(32 << 20, 'x');
  test_support::ChildResult child = test_support::run_child(
      "",
      [&] {
        FieldTable full = {};
        test_support::limit_address_space(16 << 20);
        field_table_add(&full, "n", big.c_str());
      },
      97);
  EXPECT_EQ(child.code, 255);
  EXPECT_EQ(child.err, std::string("[") + kTextNoMemory + "]\a\n");
}

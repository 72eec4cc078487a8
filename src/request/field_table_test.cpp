#include "request/field_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
  FieldTable table = {false, {}, 0};
  EXPECT_EQ(field_table_add(&table, "n", "v"), -1);  // never created
  ASSERT_EQ(field_table_create(&table), 0);
  EXPECT_TRUE(walk(&table).empty());
  const int count = 100000;
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(field_table_add(&table, "n", std::to_string(i).c_str()), 0) << i;
  auto pairs = walk(&table);
  ASSERT_EQ(pairs.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(pairs[i], std::make_pair(std::string("n"), std::to_string(i)));
  EXPECT_EQ(walk(&table), pairs);  // rewinding yields the same pairs again
  field_table_free(&table);
  EXPECT_TRUE(table.slots.empty());
  EXPECT_TRUE(walk(&table).empty());
  EXPECT_EQ(field_table_add(&table, "n", "v"), -1);  // freed
}

TEST(FieldTable, CopiesTextsAndKeepsEmptyOnes) {
  FieldTable table = {false, {}, 0};
  ASSERT_EQ(field_table_create(&table), 0);
  char name[] = "q";
  char value[] = "abc";
  ASSERT_EQ(field_table_add(&table, name, value), 0);
  ASSERT_EQ(field_table_add(&table, "q", ""), 0);
  ASSERT_EQ(field_table_add(&table, "", "x"), 0);
  name[0] = 'Z';
  value[0] = 'Z';
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(walk(&table), (std::vector<P>{{"q", "abc"}, {"q", ""}, {"", "x"}}));
  ASSERT_EQ(field_table_create(&table), 0);  // created anew while holding pairs: empty
  EXPECT_TRUE(walk(&table).empty());
  field_table_free(&table);
  field_table_free(&table);  // freeing twice is harmless
}

// A slot kept for a pair known later holds its place among the pairs added after it; one
// left empty is passed over by the walk.
TEST(FieldTable, KeptSlotsHoldTheirPlace) {
  FieldTable table = {false, {}, 0};
  EXPECT_EQ(field_table_keep_slot(&table), kNoSlot);  // never created
  ASSERT_EQ(field_table_create(&table), 0);
  const std::size_t radio = field_table_keep_slot(&table);
  ASSERT_EQ(field_table_add(&table, "h", "1"), 0);
  const std::size_t unchecked = field_table_keep_slot(&table);
  const std::size_t button = field_table_keep_slot(&table);
  ASSERT_EQ(field_table_add(&table, "t", "x"), 0);
  EXPECT_EQ(field_table_fill(&table, button, "go", "Go"), 0);
  EXPECT_EQ(field_table_fill(&table, radio, "r", "b"), 0);
  EXPECT_EQ(field_table_fill(&table, 99, "no", "slot"), -1);
  static_cast<void>(unchecked);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(walk(&table), (std::vector<P>{{"r", "b"}, {"h", "1"}, {"go", "Go"}, {"t", "x"}}));
  field_table_free(&table);
}

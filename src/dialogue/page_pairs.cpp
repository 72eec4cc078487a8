/*
 * Fills a kept slot, converting only the texts that from_page marks.
 */
#include "dialogue/page_pairs.h"

#include "dialogue/record_reader.h"
#include "request/convert_value.h"

void put_page_pair(FieldTable* table, std::size_t slot, const std::string& name,
                   const std::string& value, FromPage from_page) {
  // Testing for the opposite case lets kBoth convert both texts, while kValue leaves the name as
  // it is.
  const bool convert_name = from_page != FromPage::kValue;
  const bool convert_value = from_page != FromPage::kName;
  const bool utf8 = record_reader.utf8;  // the page's own code
  field_table_fill(table, slot, (convert_name ? convert_page_value(name, utf8) : name).c_str(),
                   (convert_value ? convert_page_value(value, utf8) : value).c_str());
}

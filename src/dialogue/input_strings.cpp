/*
 * Both readers clear their outputs, then drain the current record's strings until tag 0, so a
 * repeated tag overwrites the earlier text.
 */
#include "dialogue/input_strings.h"

#include "common/form_format.h"
#include "dialogue/record_reader.h"

void read_input_strings(std::string& name, std::string& value, std::string& label) {
  name.clear();
  value.clear();
  label.clear();
  std::string text;
  for (unsigned char tag; (tag = read_record_string(text)) != 0;) {
    if (tag == kStringName) name = text;
    if (tag == kStringValue) value = text;
    if (tag == kStringLabel) label = text;
  }
}

bool read_option_strings(std::string& value, std::string& label) {
  value.clear();
  label.clear();
  bool has_value = false;
  std::string text;
  for (unsigned char tag; (tag = read_record_string(text)) != 0;) {
    if (tag == kStringValue) {
      value = text;
      has_value = true;
    }
    if (tag == kStringLabel) label = text;
  }
  // Settled only after the loop, since the label may come last; an empty 'v' string still counts
  // as a value.
  if (!has_value) value = label;
  return !has_value;
}

#include "common/form_format.h"

#include <charconv>

namespace {
// Forms with a letter of their own: 'A' to 'Z'.
constexpr int kLetteredForms = 26;
}  // namespace

std::string form_file_name(const std::string& dir, char which, int form_number) {
  std::string name = dir + "tmp_" + which;
  if (form_number >= 1 && form_number <= kLetteredForms)
    name += static_cast<char>('@' + form_number);
  else
    name += std::to_string(form_number);
  return name + ".$$$";
}

bool is_form_file_name(const std::string& name) {
  constexpr std::size_t kIdAt = 5;  // after "tmp_d"
  if (name.size() <= kIdAt || (name[4] != 'd' && name[4] != 'i')) return false;
  const char* id = name.c_str() + kIdAt;
  int form_number = 0;
  if (*id >= 'A' && *id <= 'Z') {
    form_number = *id - '@';
  } else if (std::from_chars(id, name.c_str() + name.size(), form_number).ec != std::errc()) {
    return false;
  }
  // The name is that form's own (or the pair of foreign controls') exactly: no other spelling
  // of its number, nothing after it.
  return form_number >= kForeignControls && form_file_name("", name[4], form_number) == name;
}

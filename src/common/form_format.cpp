#include "common/form_format.h"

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

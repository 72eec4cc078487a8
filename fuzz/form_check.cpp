/*
 * Reads each closed form's two files back from disk and passes their contents to form_pair_check;
 * a non-empty result names the breach and aborts the process.
 */
#include "form_check.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "scanner/form_files.h"
#include "scanner/form_pair_check.h"

namespace {

[[noreturn]] void breach(int form, const std::string& what) {
  std::fprintf(stderr, "vorna fuzz: form %d: %s\n", form, what.c_str());
  std::abort();
}

// A file that cannot be opened aborts here instead of passing as an empty one.
std::string load(char which, int form) {
  std::ifstream in(form_file_name(which, form), std::ios::binary);
  if (!in) breach(form, "a form file is missing");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void check_form_files(int closed, bool whole) {
  // One flag serves every check_pair call, so it is not reset between forms.
  bool text_field = false;
  for (int form = 1; form <= closed; ++form) {
    const std::string breach_found =
        form_pair_check::check_pair(load('d', form), load('i', form), &text_field);
    if (!breach_found.empty()) breach(form, breach_found);
  }
  // The pair of foreign controls is written whole at the scan's end, when the page has one.
  if (!whole || !std::ifstream(form_file_name('d', kForeignControls))) return;
  // The d file has just been opened as a probe; a missing i file still aborts in load.
  const std::string breach_found = form_pair_check::check_pair(
      load('d', kForeignControls), load('i', kForeignControls), &text_field, true);
  if (!breach_found.empty()) breach(kForeignControls, breach_found);
}

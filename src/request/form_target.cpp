/*
 * Keeps the single shared form target and tells a URL from a local file name by the argument's
 * prefix alone, without looking at the disk or the network.
 */
#include "request/form_target.h"

#include <cstring>

FormTarget form_target = {"", "", "", "", "", FormMethod::kGet};

void reset_form_target() { form_target = {"", "", "", "", "", FormMethod::kGet}; }

bool is_url(const char* argument) {
  // strncmp stops at the terminating zero, so an argument shorter than the prefix, such as "http",
  // simply fails to match.
  return std::strncmp(argument, "http://", 7) == 0 || std::strncmp(argument, "HTTP://", 7) == 0 ||
         std::strncmp(argument, "https://", 8) == 0 || std::strncmp(argument, "HTTPS://", 8) == 0;
}

bool set_page_url(const char* argument) {
  // Cleared before the test, so a file name leaves no earlier page's URL behind; page_argument and
  // form_method are left unchanged.
  form_target.page_url.clear();
  form_target.action_url.clear();
  form_target.action_text.clear();
  form_target.enctype_text.clear();
  if (!is_url(argument)) return false;
  form_target.page_url = argument;  // a URL past kMaxUrl is refused before it is used
  return true;
}

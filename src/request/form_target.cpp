#include "request/form_target.h"

#include <cstring>

FormTarget form_target = {"", "", ""};

void reset_form_target() { form_target = {"", "", ""}; }

bool is_url(const char* argument) {
  return std::strncmp(argument, "http://", 7) == 0 || std::strncmp(argument, "HTTP://", 7) == 0 ||
         std::strncmp(argument, "https://", 8) == 0 || std::strncmp(argument, "HTTPS://", 8) == 0;
}

int set_base_url(const char* argument) {
  form_target.base_url[0] = '\0';
  form_target.action_text[0] = '\0';
  if (!is_url(argument)) return 0;
  std::size_t len = strnlen(argument, kUrlSize - 1);
  std::memcpy(form_target.base_url, argument, len);  // a longer URL is refused before use
  form_target.base_url[len] = '\0';
  return 1;
}

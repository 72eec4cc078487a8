#include "request/form_target.h"

#include <cstring>

const char* page_argument = "";
char base_url[kUrlSize] = "";
char action_text[kActionSize] = "";

bool is_url(const char* argument) {
  return std::strncmp(argument, "http://", 7) == 0 || std::strncmp(argument, "HTTP://", 7) == 0;
}

int set_base_url(const char* argument) {
  base_url[0] = '\0';
  action_text[0] = '\0';
  if (!is_url(argument)) return 0;
  std::size_t len = strnlen(argument, kUrlSize - 2);
  std::memcpy(base_url, argument, len);  // a longer URL is refused by the driver before use
  if (base_url[len - 1] != '/') base_url[len++] = '/';
  base_url[len] = '\0';
  return 1;
}

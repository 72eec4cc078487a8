#include "request/file_error.h"

#include <cstring>

#include "platform/fatal.h"

// The texts are the system's own and hold exactly one "%s"; the name is put in its place here
// rather than by using the text as a format, so a '%' in a typed file name is shown as typed.
void fatal_file_error(const char* text, const char* name) {
  const char* slot = std::strstr(text, "%s");
  if (!slot) fatal_error("%s", text);
  int prefix = static_cast<int>(slot - text);
  fatal_error("%.*s%s%s", prefix, text, name, slot + 2);
}

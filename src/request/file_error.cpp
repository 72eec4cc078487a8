#include "request/file_error.h"

#include <cstring>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"

// The texts are the system's own and hold exactly one "%s"; the name is put in its place here
// rather than by using the text as a format, so a '%' in a typed file name is shown as typed.
// The name is written as it stands, unconverted: a file name is in the terminal's own code
// (as typed, or as given on the command line), while the text around it is Shift-JIS.
void fatal_file_error(const char* text, const char* name) {
  const char* slot = std::strstr(text, "%s");
  if (!slot) fatal_error("%s", text);
  console_error_printf("[%.*s", static_cast<int>(slot - text), text);
  console_error_write_verbatim(name, std::strlen(name));
  console_error_printf("%s]\a\n", slot + 2);
  end_program(255);
}

#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console.h"
#include "platform/exit.h"

void fatal_error(const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  console_error_printf("[%s]\a\n", message);
  end_program(255);
}

void show_prompt(const char* text) { console_printf("%s>", text); }

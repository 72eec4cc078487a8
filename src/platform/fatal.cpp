#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"

void fatal_error(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  std::string message(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, again);
  va_end(again);
  va_end(args);
  console_error_write("[", 1);
  console_error_write(message.data(), message.size());
  console_error_write("]\a\n", 3);
  end_program(255);
}

void fatal_limit(const char* text, std::size_t limit) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the text is the system's own
  fatal_error(text, limit);
#pragma GCC diagnostic pop
}

void show_prompt(const char* text) { console_printf("%s>", text); }

#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "common/texts.h"

#include "platform/console.h"
#include "platform/exit.h"

namespace {

// A message this long is formatted without asking for memory, which may be what ran out.
constexpr std::size_t kShortMessage = 1024;

}  // namespace

void fatal_error(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  char short_message[kShortMessage];
  int n = std::vsnprintf(short_message, sizeof short_message, format, args);
  const std::size_t len = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::string long_message;
  if (len >= sizeof short_message) {
    long_message.resize(len);
    std::vsnprintf(long_message.data(), len + 1, format, again);
  }
  va_end(again);
  va_end(args);
  console_error_write("[", 1);
  console_error_write(len < sizeof short_message ? short_message : long_message.data(), len);
  console_error_write("]\a\n", 3);
  end_program(255);
}

void report_memory_exhaustion() {
  std::set_new_handler([] { fatal_error("%s", kTextNoMemory); });
}

void fatal_limit(const char* text, std::size_t limit) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the text is the system's own
  fatal_error(text, limit);
#pragma GCC diagnostic pop
}

void show_prompt(const char* text) { console_printf("%s>", text); }

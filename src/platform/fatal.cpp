/*
 * Each reporter writes its message through the console functions and finishes in end_program, so
 * control does not come back to the caller. fatal_limit and the handler set by
 * report_memory_exhaustion go through fatal_error. fatal_file_error writes its message in pieces
 * instead, so that the name is never formatted.
 */
#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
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
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  char short_message[kShortMessage];
  int n = std::vsnprintf(short_message, sizeof short_message, format, args);
  const std::size_t len = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::string long_message;
  // n leaves out the NUL: 1023 bytes fit, 1024 need the string.
  if (len >= sizeof short_message) {
    long_message.resize(len);
    std::vsnprintf(long_message.data(), len + 1, format, again);
  }
  va_end(again);
  va_end(args);
  console_error_write("[", 1);
  console_error_write(len < sizeof short_message ? short_message : long_message.data(), len);
  console_error_write("]\a\n", 3);
  end_program(ExitCode::kFailure);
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

void fatal_file_error(const char* text, const char* name, FileMessage frame) {
  const char* slot = std::strstr(text, "%s");
  if (!slot) fatal_error("%s", text);
  const bool bracketed = frame == FileMessage::kBracketed;
  // The precision stops the output just before the "%s"; slot + 2 below goes on right after it.
  console_error_printf("%s%.*s", bracketed ? "[" : "", static_cast<int>(slot - text), text);
  console_error_write_verbatim(name, std::strlen(name));
  console_error_printf("%s%s", slot + 2, bracketed ? "]\a\n" : "");
  end_program(ExitCode::kFailure);
}

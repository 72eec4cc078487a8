#include "report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void format_reason(char* reason, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(reason, size, format, args);
  va_end(args);
}

int report_failure(const char* reason) {
  char line[2048];
  std::snprintf(line, sizeof line, "httpget: %s", reason);
  std::size_t len = std::strlen(line);
  // Reasons from libcurl may end in a newline of their own; one line end is written here.
  while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
  for (std::size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) line[i] = '?';
  }
  line[len] = '\n';
  std::fwrite(line, 1, len + 1, stderr);
  return kExitFailure;
}

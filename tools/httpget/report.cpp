#include "report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "message_url.h"
#include "platform/screen_text.h"

void format_reason(char* reason, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(reason, size, format, args);
  va_end(args);
  // A reason that does not fit says so: "..." stands for the rest (URLs may be long).
  constexpr char kCut[] = "...";
  if (len >= 0 && static_cast<std::size_t>(len) >= size && size > sizeof kCut)
    std::memcpy(reason + size - sizeof kCut, kCut, sizeof kCut);
}

int report_failure(const char* reason) {
  std::string text = without_url_secrets(reason);
  // Reasons from libcurl may end in a newline of their own; one line end is written here.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string line = "httpget: " + screen_text_line(text.data(), text.size()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kExitFailure;
}

#include "request/send_view.h"

#include <cstdio>

#include "common/limits.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "platform/process.h"

namespace {
constexpr char kBodyUrl[] = "file:///__BODY__";  // the response body, as the browser opens it
constexpr char kHeadOption[] = "-R" "__HEAD__";  // the response header file, as one argument
}  // namespace

void send_order(const char* name) {
  char argument[kTextSize + 1];  // "@" and a name of at most 79 characters
  std::snprintf(argument, sizeof argument, "@%s", name);
  const char* argv[] = {"httpget.exe", argument, nullptr};
  if (run_program("httpget", argv) != 0) fatal_error("%s", kTextSendFailed);
}

void send_and_view(const char* name) {
  send_order(name);
  const char* argv[] = {"esewww.exe", kBodyUrl, kHeadOption, nullptr};
  replace_program("esewww", argv);
  fatal_error("%s", kTextViewerFailed);
}

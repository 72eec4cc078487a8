#include "request/send_view.h"

#include <cstdio>
#include <string>

#include "common/order_format.h"
#include "common/texts.h"
#include "platform/fatal.h"
#include "platform/process.h"


void send_order(const char* name) {
  const std::string argument = std::string("@") + name;
  const char* argv[] = {"httpget.exe", argument.c_str(), nullptr};
  if (run_program("httpget", argv) != 0) fatal_error("%s", kTextSendFailed);
}

void send_and_view(const char* name) {
  send_order(name);
  char body_url[sizeof "file:///" + sizeof kResponseBodyFile];  // the body, as a URL
  char head_option[sizeof "-R" + sizeof kResponseHeaderFile];   // the header file, one argument
  std::snprintf(body_url, sizeof body_url, "file:///%s", kResponseBodyFile);
  std::snprintf(head_option, sizeof head_option, "-R%s", kResponseHeaderFile);
  const char* argv[] = {"esewww.exe", body_url, head_option, nullptr};
  replace_program("esewww", argv);
  fatal_error("%s", kTextViewerFailed);
}

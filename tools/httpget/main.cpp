// httpget: the HTTP client that vorna runs. `httpget URL FILE` fetches a page into FILE;
// `httpget @ORDER` carries out the request of an order file.
#include <curl/curl.h>

#include <cstdio>

#include "commands.h"
#include "report.h"

namespace {

int usage() {
  std::fputs("usage: httpget URL FILE\n       httpget @ORDER\n", stderr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bool order = argc == 2 && argv[1][0] == '@' && argv[1][1] != '\0';
  if (!order && argc != 3) return usage();
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return report_failure("cannot set up libcurl");
  int status = order ? run_order(argv[1] + 1) : run_fetch(argv[1], argv[2]);
  curl_global_cleanup();
  return status;
}

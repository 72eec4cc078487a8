// httpget: the HTTP client that vorna runs. `httpget URL FILE` fetches a page into FILE;
// `httpget @ORDER` carries out the request of an order file. Options before these arguments
// (--max-bytes N, --timeout SECONDS) change the limits of the transfer. Either runs only while
// no other run works in the directory: vorna's own httpget joins vorna's lock.
#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cleanup.h"
#include "commands.h"
#include "limits.h"
#include "platform/directory_lock.h"
#include "report.h"
#include "transfer.h"

namespace {

int usage() {
  std::fputs(
      "usage: httpget [--max-bytes N] [--timeout SECONDS] URL FILE\n"
      "       httpget [--max-bytes N] [--timeout SECONDS] @ORDER\n",
      stderr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  cleanup_install();
  char reason[kReasonSize];
  TransferLimits limits;
  if (limits_from_environment(&limits, reason, kReasonSize) != 0) return report_failure(reason);
  int first = limits_from_options(argc, argv, &limits, reason, kReasonSize);
  if (first < 0) {
    report_failure(reason);
    return usage();
  }
  int left = argc - first;
  char** args = argv + first;
  bool order = left == 1 && args[0][0] == '@' && args[0][1] != '\0';
  if (!order && left != 2) return usage();
  DirectoryLock lock = directory_lock_join();
  if (lock == DirectoryLock::kHeld)
    return report_failure(
        "another run of vorna or httpget is at work in this directory; "
        "nothing was done (try again once it has ended)");
  if (lock == DirectoryLock::kCannotOpen) {
    format_reason(reason, kReasonSize, "cannot open the working directory to lock it: %s",
                  std::strerror(errno));
    return report_failure(reason);
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return report_failure("cannot set up libcurl");
  int status = order ? run_order(args[0] + 1, &limits) : run_fetch(args[0], args[1], &limits);
  curl_global_cleanup();
  return status;
}

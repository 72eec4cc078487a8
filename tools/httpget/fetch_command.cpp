/*
 * Fetches one page with GET into a file and leaves its facts beside it. The files of an earlier
 * fetch are removed first, then the body is received into an output file, and only a 2xx answer
 * goes on to have its facts, its location and finally the body put in place. A failure on the way
 * discards what was made.
 */
#include <curl/curl.h>

#include "cleanup.h"
#include "commands.h"
#include "fetch_files.h"
#include "location_file.h"
#include "output_file.h"
#include "report.h"
#include "transfer.h"

namespace {

// Writes the page's facts and the location file and then puts the body in place; on failure
// none of them stays.
int finish(OutputFile* body, const TransferResult* result, char* reason) {
  if (result->final_url.empty()) {
    format_reason(reason, kReasonSize, "the final URL is not known");
    return -1;
  }
  if (fetch_files_write(result, reason, kReasonSize) != 0) return -1;
  int slot = location_write(result->final_url.c_str(), reason, kReasonSize);
  // Only -2 stops the fetch; any other value is handed to cleanup_drop below, which ignores -1.
  if (slot == -2) {
    fetch_files_discard();
    return -1;
  }
  // The body is committed last, so that it appears under its name only once the files describing
  // it are written.
  int outcome = output_commit(body, reason, kReasonSize);
  if (outcome != 0) {
    location_discard();
    fetch_files_discard();
  }
  cleanup_drop(slot);
  return outcome;
}

int fetch(const char* url, OutputFile* body, const TransferLimits* limits, TransferResult* result) {
  TransferRequest request = {url, false, nullptr, 0, nullptr, nullptr, nullptr, limits};
  if (transfer_run(&request, body, nullptr, result) != 0) return -1;
  // A 404, or a redirect status left as the final answer, ends here before anything is put in
  // place.
  if (result->status < 200 || result->status > 299) {
    format_reason(result->reason, kReasonSize, "%s: the server answered with status %ld", url,
                  result->status);
    return -1;
  }
  return finish(body, result, result->reason);
}

}  // namespace

int run_fetch(const char* url, const char* file, const TransferLimits* limits) {
  TransferResult result;
  // Done even before the URL is checked, so that a refused URL does not leave the facts of an
  // earlier page behind.
  if (location_remove(result.reason, kReasonSize) != 0 ||
      fetch_files_remove(result.reason, kReasonSize) != 0)
    return report_failure(result.reason);
  if (!is_http_url(url)) {
    format_reason(result.reason, kReasonSize, "%s: not an http or https URL", url);
    return report_failure(result.reason);
  }
  OutputFile body;
  if (output_open(&body, file, kOutputShared, result.reason, kReasonSize) != 0)
    return report_failure(result.reason);
  if (output_check_name(&body, result.reason, kReasonSize) != 0) {
    output_discard(&body);
    return report_failure(result.reason);
  }
  int outcome = fetch(url, &body, limits, &result);
  // Freed on success and failure alike, and only after fetch, whose finish step still writes these
  // cookies to the jar.
  curl_slist_free_all(result.cookies);
  if (outcome != 0) {
    output_discard(&body);
    return report_failure(result.reason);
  }
  return 0;
}

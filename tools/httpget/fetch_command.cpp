#include "commands.h"
#include "output_file.h"
#include "report.h"
#include "transfer.h"

int run_fetch(const char* url, const char* file) {
  TransferResult result;
  if (!is_http_url(url)) {
    format_reason(result.reason, kReasonSize, "%s: not an http or https URL", url);
    return report_failure(result.reason);
  }
  OutputFile body;
  if (output_open(&body, file, result.reason, kReasonSize) != 0)
    return report_failure(result.reason);
  TransferRequest request = {url, false, nullptr, 0, nullptr};
  if (transfer_run(&request, &body, nullptr, &result) != 0) {
    output_discard(&body);
    return report_failure(result.reason);
  }
  if (result.status < 200 || result.status > 299) {
    output_discard(&body);
    format_reason(result.reason, kReasonSize, "%s: the server answered with status %ld", url,
                  result.status);
    return report_failure(result.reason);
  }
  if (output_commit(&body, result.reason, kReasonSize) != 0)
    return report_failure(result.reason);
  return 0;
}

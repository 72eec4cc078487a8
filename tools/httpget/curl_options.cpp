#include "curl_options.h"

#include "report.h"

void curl_options_note(CurlOptions* options, CURLcode code, const char* name) {
  if (code == CURLE_OK || options->refusal != CURLE_OK) return;
  options->refusal = code;
  options->refused = name;
}

int curl_options_result(const CurlOptions* options, char* reason, std::size_t reason_size) {
  if (options->refusal == CURLE_OK) return 0;
  // An option libcurl does not know, or was built without, says that it is too old or too
  // small for httpget; any other refusal is libcurl's own word on the value.
  bool unknown = options->refusal == CURLE_UNKNOWN_OPTION || options->refusal == CURLE_NOT_BUILT_IN;
  format_reason(reason, reason_size, "libcurl %s refused the option %s (%s)%s%s%s",
                curl_version_info(CURLVERSION_NOW)->version, options->refused,
                curl_easy_strerror(options->refusal), unknown ? "; httpget needs libcurl " : "",
                unknown ? HTTPGET_CURL_VERSION_TEXT : "", unknown ? " or later" : "");
  return -1;
}

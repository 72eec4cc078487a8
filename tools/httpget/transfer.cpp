#include "transfer.h"

#include <strings.h>

#include <cstring>

#include "progress.h"
#include "report.h"

namespace {

// Where the callbacks of one transfer write.
struct Sinks {
  OutputFile* body;
  OutputFile* header;  // nullptr when the header is not kept
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  Sinks* sinks = static_cast<Sinks*>(user);
  std::size_t len = size * count;
  return output_write(sinks->body, data, len) == 0 ? len : 0;  // a short count aborts
}

// libcurl hands over every header line of every response, redirects and 1xx answers
// included. A status line starts a new response, so whatever an earlier one left is dropped
// and only the final response remains. Lines are kept as received, with CR LF at the end;
// the blank line that ends a header is not kept.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  Sinks* sinks = static_cast<Sinks*>(user);
  std::size_t len = size * count;
  std::size_t text_len = len;
  while (text_len > 0 && (data[text_len - 1] == '\n' || data[text_len - 1] == '\r')) text_len--;
  if (text_len >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    if (output_truncate(sinks->body) != 0) return 0;
    if (sinks->header != nullptr && output_truncate(sinks->header) != 0) return 0;
  }
  if (sinks->header == nullptr || text_len == 0) return len;
  if (output_write(sinks->header, data, text_len) != 0) return 0;
  if (output_write(sinks->header, "\r\n", 2) != 0) return 0;
  return len;
}

void set_common_options(CURL* curl, const TransferRequest* request, Sinks* sinks,
                        char* error_buffer) {
  curl_easy_setopt(curl, CURLOPT_URL, request->url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedTime);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "httpget/1.0 (vorna)");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, sinks);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, sinks);
  if (request->post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->body_size));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->body);
  }
  if (request->headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, request->headers);
  progress_attach(curl);
}

// Names the failure: a write error by its file, a refused redirect plainly, anything else
// by libcurl's own words.
void describe_failure(CURL* curl, CURLcode code, const char* url, const char* error_buffer,
                      const Sinks* sinks, char* reason) {
  const OutputFile* failed = sinks->body->error != 0 ? sinks->body
                             : sinks->header != nullptr && sinks->header->error != 0
                                 ? sinks->header
                                 : nullptr;
  if (code == CURLE_WRITE_ERROR && failed != nullptr) {
    format_reason(reason, kReasonSize, "%s: cannot write: %s", failed->name,
                  std::strerror(failed->error));
    return;
  }
  long redirects = 0;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
  if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
    format_reason(reason, kReasonSize, "%s: redirected to a URL that is not http or https",
                  url);
    return;
  }
  const char* text = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
  format_reason(reason, kReasonSize, "%s: %s", url, text);
}

}  // namespace

bool is_http_url(const char* url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

int transfer_run(const TransferRequest* request, OutputFile* body_out, OutputFile* header_out,
                 TransferResult* result) {
  result->status = 0;
  result->reason[0] = '\0';
  if (!is_http_url(request->url)) {
    format_reason(result->reason, kReasonSize, "%s: not an http or https URL", request->url);
    return -1;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    format_reason(result->reason, kReasonSize, "cannot set up libcurl");
    return -1;
  }
  Sinks sinks = {body_out, header_out};
  char error_buffer[CURL_ERROR_SIZE] = "";
  set_common_options(curl, request, &sinks, error_buffer);
  CURLcode code = curl_easy_perform(curl);
  progress_finish(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result->status);
  int outcome = 0;
  if (code != CURLE_OK) {
    describe_failure(curl, code, request->url, error_buffer, &sinks, result->reason);
    outcome = -1;
  } else if (result->status < 100) {
    format_reason(result->reason, kReasonSize, "%s: no HTTP response", request->url);
    outcome = -1;
  }
  curl_easy_cleanup(curl);
  return outcome;
}

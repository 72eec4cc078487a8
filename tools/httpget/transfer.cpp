#include "transfer.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "curl_options.h"
#include "hops.h"
#include "progress.h"
#include "report.h"
#include "speed_watch.h"

namespace {

// Where the callbacks of one transfer write, and what they measure on the way.
struct Sinks {
  OutputFile* body;
  OutputFile* header;       // nullptr when the header is not kept
  std::int64_t max_bytes;   // the byte cap of one response body
  std::int64_t body_bytes;  // bytes of the current response's body so far
  std::int64_t announced;   // the current response's Content-Length, -1 when it has none
  bool over_cap;            // the body went beyond max_bytes
  bool too_slow;            // the low-speed limit ended the transfer
  SpeedWatch speed;         // the low-speed limit's measure
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  Sinks* sinks = static_cast<Sinks*>(user);
  std::size_t len = size * count;
  sinks->body_bytes += static_cast<std::int64_t>(len);
  if (sinks->body_bytes > sinks->max_bytes) {
    sinks->over_cap = true;
    return 0;  // a short count aborts
  }
  return output_write(sinks->body, data, len) == 0 ? len : 0;
}

// Called by libcurl about once a second, and more often while bytes move.
int on_progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  Sinks* sinks = static_cast<Sinks*>(user);
  if (speed_watch_too_slow(&sinks->speed, now_seconds(), dlnow + ulnow)) {
    sinks->too_slow = true;
    return 1;  // aborts the transfer
  }
  progress_update(dltotal, dlnow);
  return 0;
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
    sinks->body_bytes = 0;
    sinks->announced = -1;
    if (output_truncate(sinks->body) != 0) return 0;
    if (sinks->header != nullptr && output_truncate(sinks->header) != 0) return 0;
  }
  if (text_len > 15 && strncasecmp(data, "Content-Length:", 15) == 0)
    sinks->announced = std::strtoll(data + 15, nullptr, 10);
  if (sinks->header == nullptr || text_len == 0) return len;
  if (output_write(sinks->header, data, text_len) != 0) return 0;
  if (output_write(sinks->header, "\r\n", 2) != 0) return 0;
  return len;
}

// The options of every hop; the URL, the method, the Referer and the time left are set by
// each hop (hops.cpp). Redirects are followed there, not by libcurl, whose rules differ from
// browsers' (a 307 carries the body to any host, https falls back to http). Every option is
// checked (curl_options.h): a libcurl that refuses one, say the protocols allowed, never sends
// the request without it.
int set_common_options(CURL* curl, const TransferRequest* request, Sinks* sinks, char* error_buffer,
                       char* reason) {
  CurlOptions options = curl_options_start(curl);
  CurlOptions* o = &options;
  curl_options_set(o, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_options_set(o, CURLOPT_FOLLOWLOCATION, 0L);
  curl_options_set(o, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
  // A Content-Length beyond the cap is refused before any byte of the body is read.
  curl_options_set(o, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request->limits->max_bytes));
  // Certificates are verified always; a CA file from the environment replaces the system's
  // store (the tests' own CA).
  curl_options_set(o, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_options_set(o, CURLOPT_SSL_VERIFYHOST, 2L);
  const char* ca_file = ca_file_from_environment();
  if (ca_file != nullptr) curl_options_set(o, CURLOPT_CAINFO, ca_file);
  curl_options_set(o, CURLOPT_USERAGENT, kUserAgent);
  // libcurl's cookie engine, on, with nothing read from a file: the jar's lines come in
  // through CURLOPT_COOKIELIST (cookie_jar.h), and every answer's Set-Cookie lines go into it.
  curl_options_set(o, CURLOPT_COOKIEFILE, "");
  curl_options_set(o, CURLOPT_ERRORBUFFER, error_buffer);
  curl_options_set(o, CURLOPT_WRITEFUNCTION, on_body);
  curl_options_set(o, CURLOPT_WRITEDATA, sinks);
  curl_options_set(o, CURLOPT_HEADERFUNCTION, on_header);
  curl_options_set(o, CURLOPT_HEADERDATA, sinks);
  curl_options_set(o, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_options_set(o, CURLOPT_XFERINFODATA, sinks);
  curl_options_set(o, CURLOPT_NOPROGRESS, 0L);
  // The starting cookies go to the engine; libcurl passes over a line it cannot parse, as a
  // browser passes over a cookie it cannot store.
  for (const curl_slist* line = request->cookies; line != nullptr; line = line->next)
    curl_options_set(o, CURLOPT_COOKIELIST, line->data);
  return curl_options_result(o, reason, kReasonSize);
}

// Names the failure: a limit by its setting, a write error by its file, a refused redirect
// plainly, anything else by libcurl's own words.
void describe_failure(CURLcode code, const TransferRequest* request, double elapsed,
                      const char* error_buffer, const Sinks* sinks, char* reason) {
  const char* url = request->url;
  long long cap = static_cast<long long>(request->limits->max_bytes);
  if (sinks->over_cap) {
    format_reason(reason, kReasonSize,
                  "%s: the response body is larger than %lld bytes (--max-bytes)", url, cap);
    return;
  }
  if (code == CURLE_FILESIZE_EXCEEDED) {
    format_reason(reason, kReasonSize,
                  "%s: the response announces %lld bytes, more than %lld (--max-bytes)", url,
                  static_cast<long long>(sinks->announced), cap);
    return;
  }
  if (sinks->too_slow) {
    format_reason(reason, kReasonSize, "%s: slower than %lld bytes a second for %ld seconds", url,
                  static_cast<long long>(kLowSpeedLimit), kLowSpeedTime);
    return;
  }
  // libcurl ends a transfer at its deadline to the millisecond, or a hair before it.
  if (code == CURLE_OPERATION_TIMEDOUT &&
      elapsed + 0.5 >= static_cast<double>(request->limits->timeout)) {
    format_reason(reason, kReasonSize, "%s: no complete response within %ld seconds (--timeout)",
                  url, request->limits->timeout);
    return;
  }
  const OutputFile* failed = sinks->body->error != 0                                 ? sinks->body
                             : sinks->header != nullptr && sinks->header->error != 0 ? sinks->header
                                                                                     : nullptr;
  if (code == CURLE_WRITE_ERROR && failed != nullptr) {
    format_reason(reason, kReasonSize, "%s: cannot write: %s", failed->name,
                  std::strerror(failed->error));
    return;
  }
  const char* text = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
  format_reason(reason, kReasonSize, "%s: %s", url, text);
}

}  // namespace

bool is_http_url(const char* url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

const char* ca_file_from_environment() {
  const char* names[] = {"SSL_CERT_FILE", "CURL_CA_BUNDLE"};
  for (const char* name : names) {
    const char* file = std::getenv(name);
    if (file != nullptr && file[0] != '\0') return file;
  }
  return nullptr;
}

namespace {

// The final answer's status, URL, Content-Type and the cookies the engine holds.
void take_final_answer(CURL* curl, TransferResult* result) {
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result->status);
  const char* final_url = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final_url) == CURLE_OK &&
      final_url != nullptr)
    result->final_url = final_url;
  const char* type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
    result->content_type = type;
  curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &result->cookies);
}

}  // namespace

int transfer_run(const TransferRequest* request, OutputFile* body_out, OutputFile* header_out,
                 TransferResult* result) {
  result->status = 0;
  result->reason[0] = '\0';
  result->final_url.clear();
  result->content_type.clear();
  result->cookies = nullptr;
  if (!is_http_url(request->url)) {
    format_reason(result->reason, kReasonSize, "%s: not an http or https URL", request->url);
    return -1;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    format_reason(result->reason, kReasonSize, "cannot set up libcurl");
    return -1;
  }
  double started = now_seconds();
  Sinks sinks = {};
  sinks.body = body_out;
  sinks.header = header_out;
  sinks.max_bytes = request->limits->max_bytes;
  sinks.announced = -1;
  speed_watch_start(&sinks.speed, started);
  char error_buffer[CURL_ERROR_SIZE] = "";
  if (set_common_options(curl, request, &sinks, error_buffer, result->reason) != 0) {
    curl_easy_cleanup(curl);
    return -1;
  }
  progress_start();
  HopsResult hops;
  int outcome =
      run_hops(curl, request, started + static_cast<double>(request->limits->timeout), &hops);
  progress_finish(curl);
  take_final_answer(curl, result);
  if (hops.refused) {
    format_reason(result->reason, kReasonSize, "%s", hops.reason);
  } else if (outcome != 0) {
    describe_failure(hops.code, request, now_seconds() - started, error_buffer, &sinks,
                     result->reason);
  } else if (result->status < 100) {
    format_reason(result->reason, kReasonSize, "%s: no HTTP response", request->url);
    outcome = -1;
  }
  if (outcome != 0) {
    curl_slist_free_all(result->cookies);
    result->cookies = nullptr;
  }
  curl_easy_cleanup(curl);
  return outcome;
}

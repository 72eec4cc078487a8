#include "hops.h"

#include <time.h>

#include <cstring>

#include "curl_options.h"
#include "origins.h"
#include "redirect_rules.h"
#include "report.h"

namespace {

// What is asked at one hop; the first hop asks the request as it stands.
struct Hop {
  const char* url;  // the request's own URL, then the HopsResult's url
  bool post;        // POST with the body and the entity's header lines; GET otherwise
};

// Sets the options of one hop, each checked as the common ones are (curl_options.h).
int set_hop(CURL* curl, const TransferRequest* request, const Hop& hop, double remaining,
            char* reason) {
  CurlOptions options = curl_options_start(curl);
  CurlOptions* o = &options;
  curl_options_set(o, CURLOPT_URL, hop.url);
  if (hop.post) {
    curl_options_set(o, CURLOPT_POST, 1L);
    curl_options_set(o, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body_size));
    curl_options_set(o, CURLOPT_POSTFIELDS, request->body);
    curl_options_set(o, CURLOPT_HTTPHEADER, request->headers);
  } else {
    // A GET has no body, so none of the entity's lines (Content-Type, Origin) go with it.
    curl_options_set(o, CURLOPT_HTTPGET, 1L);
    curl_options_set(o, CURLOPT_HTTPHEADER, nullptr);
  }
  const std::string referer =
      request->referrer != nullptr ? referer_for(request->referrer, hop.url) : "";
  curl_options_set(o, CURLOPT_REFERER, !referer.empty() ? referer.c_str() : nullptr);
  curl_options_set(o, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining * 1000) + 1);
  return curl_options_result(o, reason, kReasonSize);
}

}  // namespace

double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int run_hops(CURL* curl, const TransferRequest* request, double deadline, HopsResult* result) {
  result->code = CURLE_OK;
  result->refused = false;
  result->reason[0] = '\0';
  result->url.clear();
  Hop hop = {request->url, request->post};
  for (long redirects = 0;; ++redirects) {
    double remaining = deadline - now_seconds();
    if (remaining <= 0) {
      result->code = CURLE_OPERATION_TIMEDOUT;
      return -1;
    }
    if (set_hop(curl, request, hop, remaining, result->reason) != 0) {
      result->refused = true;  // nothing more is sent
      return -1;
    }
    result->code = curl_easy_perform(curl);
    if (result->code != CURLE_OK) return -1;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    RedirectStep step =
        redirect_step(status, hop.post, hop.url, location, result->reason, kReasonSize);
    if (step == RedirectStep::kFinal) return 0;
    result->refused = true;
    if (step == RedirectStep::kRefuse) return -1;
    if (redirects == kMaxRedirects) {
      format_reason(result->reason, kReasonSize, "%s: more than %ld redirects", request->url,
                    kMaxRedirects);
      return -1;
    }
    // The Location libcurl made absolute, whole: a page at a URL vorna cannot take is refused
    // by vorna with its own message.
    result->url = location;
    hop.url = result->url.c_str();
    result->refused = false;
    if (step == RedirectStep::kFollowGet) hop.post = false;
  }
}

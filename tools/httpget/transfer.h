// One HTTP request on libcurl: GET, or POST with a body in memory and extra header lines;
// http and https only, also on redirects (at most kMaxRedirects). The final response's body
// goes to one output file and, when wanted, its status line and header lines to another.
// Owns nothing beyond the call; touches the network and the two output files.
#pragma once

#include <curl/curl.h>

#include <cstddef>

#include "output_file.h"

inline constexpr long kMaxRedirects = 10;
inline constexpr long kConnectTimeout = 30;  // seconds to set up a connection
inline constexpr long kLowSpeedTime = 60;    // seconds below kLowSpeedLimit end a transfer
inline constexpr long kLowSpeedLimit = 1;    // bytes per second
inline constexpr std::size_t kReasonSize = 1024;

struct TransferRequest {
  const char* url;
  bool post;               // POST with `body`; GET otherwise
  const char* body;        // the POST body (may hold any bytes), nullptr for GET
  std::size_t body_size;   // bytes of `body`
  curl_slist* headers;     // extra request header lines, or nullptr
};

struct TransferResult {
  long status;               // the final response's status code, 0 when none came
  char reason[kReasonSize];  // why the transfer failed, when it did
};

// True when `url` begins with "http://" or "https://", in any case of the letters.
bool is_http_url(const char* url);

// Carries out `request`. The status line and header lines of the final response, each ending
// in CR LF, go to `header_out` unless it is nullptr; its body goes to `body_out`. Returns 0
// when a complete response arrived (whatever its status), -1 with `result->reason` when not.
int transfer_run(const TransferRequest* request, OutputFile* body_out, OutputFile* header_out,
                 TransferResult* result);

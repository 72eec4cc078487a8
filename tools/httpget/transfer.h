// One HTTP request on libcurl: GET, or POST with a body in memory and extra header lines;
// http and https only, its redirects followed as browsers follow them (hops.h), with the
// server's certificate always verified, the Referer of the page it comes from and the cookies
// of libcurl's cookie engine. The final response's body goes to one output file and, when
// wanted, its status line and header lines to another. A body beyond the byte cap, a transfer
// past its deadline and one slower than the low-speed limit (speed_watch.h) fail.
// Owns nothing beyond the call; touches the network and the two output files.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "limits.h"
#include "output_file.h"

inline constexpr long kConnectTimeout = 30;  // seconds to set up a connection
inline constexpr std::size_t kReasonSize = 1024;

// What every request says it is: vorna, its version, and the client library underneath.
inline constexpr char kUserAgent[] = "vorna/" VORNA_VERSION " (httpget; libcurl)";

struct TransferRequest {
  const char* url;
  bool post;                     // POST with `body`; GET otherwise
  const char* body;              // the POST body (may hold any bytes), nullptr for GET
  std::size_t body_size;         // bytes of `body`
  curl_slist* headers;           // extra request header lines, or nullptr: the entity's, sent only
                                 // with the body
  const char* referrer;          // the URL of the page the request comes from, or nullptr
  curl_slist* cookies;           // cookie lines (Netscape format) to start with, or nullptr
  const TransferLimits* limits;  // the byte cap and the deadline
};

struct TransferResult {
  long status;               // the final response's status code, 0 when none came
  char reason[kReasonSize];  // why the transfer failed, when it did
  std::string final_url;     // the URL of the final response after redirects, whole (vorna
                             // refuses one that is too long); empty when there was none
  std::string content_type;  // the final response's Content-Type value, whole; empty when it
                             // had none
  curl_slist* cookies;       // every cookie the engine holds at the end, in Netscape format, or
                             // nullptr; the caller frees it with curl_slist_free_all
};

// True when `url` begins with "http://" or "https://", in any case of the letters.
bool is_http_url(const char* url);

// The CA file named by the environment for verifying servers (SSL_CERT_FILE, else
// CURL_CA_BUNDLE), or nullptr: the system's CA store is used then.
const char* ca_file_from_environment();

// Carries out `request`. The status line and header lines of the final response, each ending
// in CR LF, go to `header_out` unless it is nullptr; its body goes to `body_out`. Returns 0
// when a complete response arrived (whatever its status), with `result->cookies` to free;
// -1 with `result->reason` when not (no cookies then).
int transfer_run(const TransferRequest* request, OutputFile* body_out, OutputFile* header_out,
                 TransferResult* result);

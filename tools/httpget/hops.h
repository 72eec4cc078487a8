// The hops of one request on one easy handle: each answer that redirects is followed by the
// rules of redirect_rules.h (at most kMaxRedirects), each hop with the Referer its URL gets
// from the page, and the cookies that every answer sets kept by libcurl's cookie engine on the
// handle for the hops after it. Owns nothing beyond the call; touches the network.
#pragma once

#include <curl/curl.h>

#include <string>

#include "transfer.h"

struct HopsResult {
  CURLcode code;             // the last transfer's result; CURLE_OK when an answer came whole
  bool refused;              // the hops stopped short, a redirect not followed or an option
                             // of the next hop refused by libcurl: `reason` says why
  std::string url;           // the URL the last redirect pointed to, whole (empty when none
                             // was followed)
  char reason[kReasonSize];  // why the hops stopped, when `refused`
};

// Asks `request` on `curl`, whose other options are set, and follows its redirects, within
// the whole transfer's deadline: `deadline` seconds on the monotonic clock of now_seconds.
// Returns 0 when a final answer arrived, -1 when a transfer failed (`code`) or a redirect
// was refused.
int run_hops(CURL* curl, const TransferRequest* request, double deadline, HopsResult* result);

// Seconds on a steady clock.
double now_seconds();

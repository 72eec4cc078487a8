// Setting libcurl's options with every result checked: an option that this libcurl refuses
// (one it does not know, being older than the code needs, or a value out of its range) fails
// the transfer before anything is sent, with the option named. Owns nothing beyond the check.
#pragma once

#include <curl/curl.h>

#include <cstddef>

// The oldest libcurl whose options httpget sets: CURLOPT_PROTOCOLS_STR came with 7.85.0 (the
// URL API, CURLOPT_COOKIELIST, CURLINFO_COOKIELIST and CURLOPT_TIMEOUT_MS are older). The
// package's Depends states the same version.
#define HTTPGET_CURL_VERSION_NEEDED 0x075500
#define HTTPGET_CURL_VERSION_TEXT "7.85.0"
#if LIBCURL_VERSION_NUM < HTTPGET_CURL_VERSION_NEEDED
#error "httpget needs the headers of libcurl 7.85.0 or later"
#endif

struct CurlOptions {
  CURL* curl;           // the handle the options are set on
  CURLcode refusal;     // the first option's refusal, CURLE_OK while none was refused
  const char* refused;  // the name of that option, as the code writes it
};

inline CurlOptions curl_options_start(CURL* curl) { return CurlOptions{curl, CURLE_OK, nullptr}; }

// Notes `code`, the result of setting the option called `name`; only the first refusal stays.
void curl_options_note(CurlOptions* options, CURLcode code, const char* name);

// Sets one option (libcurl checks the value's type at compile time) and notes the result.
#define curl_options_set(options, option, value) \
  curl_options_note((options), curl_easy_setopt((options)->curl, option, value), #option)

// 0 when every option was taken; otherwise -1 with a reason naming the first one refused.
int curl_options_result(const CurlOptions* options, char* reason, std::size_t reason_size);

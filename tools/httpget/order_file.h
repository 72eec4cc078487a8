// The order file: the request that vorna wrote for httpget, in CR LF lines "Method: GET" or
// "Method: POST", for POST "Request-Entity-Header: NAME.hed" and "Request-Entity-Body:
// NAME.bod", then "Cookie-Jar: NAME.jar" and "Referer: URL" (both optional), "Response-Header:
// __HEAD__", "Response-Entity-Body: __BODY__" and "URI: URL". The file is read as untrusted
// input: bounded in size, each field once, no control bytes, no file named but its own
// companions (companions.h). The answer's URL goes to kResponseUrlFile beside the order, which
// no line names. Owns the file's text while an Order is alive; touches the order file only.
#pragma once

#include <cstddef>

#include "output_file.h"

inline constexpr std::size_t kMaxOrderFile = 1 << 20;  // bytes; a GET query lives in it

// The files of an order, in `Order::paths`.
enum OrderFile {
  kFileRequestHeader,
  kFileRequestBody,
  kFileCookieJar,
  kFileResponseHeader,
  kFileResponseBody,
  kFileResponseUrl,
  kOrderFiles
};

struct Order {
  bool post;                           // "Method: POST"; false for "Method: GET"
  const char* request_header;          // the header file of a POST, nullptr when not named
  const char* request_body;            // the body file of a POST, nullptr for GET
  const char* cookie_jar;              // the jar to send from and update, nullptr when not named
  const char* response_header;         // where the status line and header lines go
  const char* response_body;           // where the response body goes
  const char* response_url;            // where the answer's URL goes: kResponseUrlFile beside the
                                       // order, named by no line
  const char* referer;                 // the page the form was on, nullptr when not named
  const char* uri;                     // the URL, query included
  char paths[kOrderFiles][kPathSize];  // the files above, beside the order: where the file
                                       // pointers point
  char* text;                          // the file's bytes, holding the texts above (heap)
};

// Reads and checks the order file `path`. 0, or -1 with a reason in `reason`; the order needs
// order_free in both cases.
int order_read(const char* path, Order* order, char* reason, std::size_t reason_size);

void order_free(Order* order);

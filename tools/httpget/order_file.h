// The order file: the request that vorna wrote for httpget, in CR LF lines "Method: GET" or
// "Method: POST", for POST "Request-Entity-Header: NAME" and "Request-Entity-Body: NAME",
// then "Response-Header: NAME", "Response-Entity-Body: NAME" and "URI: URL". The file is read
// as untrusted input: bounded in size, each field once, no control bytes. Owns the file's
// text while an Order is alive; touches the order file only.
#pragma once

#include <cstddef>

inline constexpr std::size_t kMaxOrderFile = 1 << 20;  // bytes; a GET query lives in it

struct Order {
  bool post;                    // "Method: POST"; false for "Method: GET"
  const char* request_header;   // the header file of a POST, nullptr when not named
  const char* request_body;     // the body file of a POST, nullptr for GET
  const char* response_header;  // where the status line and header lines go
  const char* response_body;    // where the response body goes
  const char* uri;              // the URL, query included
  char* text;                   // the file's bytes, holding the texts above (heap)
};

// Reads and checks the order file `path`. 0, or -1 with a reason in `reason`; the order needs
// order_free in both cases.
int order_read(const char* path, Order* order, char* reason, std::size_t reason_size);

void order_free(Order* order);

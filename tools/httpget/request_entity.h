// The request entity of a POST order: the body file's bytes, sent exactly as they are, and the
// header file's lines ("Content-Type: ..."), added to the request as header lines. Owns the
// body bytes and the header list while a RequestEntity is alive; touches the two files.
#pragma once

#include <curl/curl.h>

#include <cstddef>

inline constexpr std::size_t kMaxBodyFile = 64u << 20;    // bytes of a request body
inline constexpr std::size_t kMaxHeaderFile = 64u << 10;  // bytes of a request header file

struct RequestEntity {
  char* body;             // heap copy of the body file (never nullptr once read)
  std::size_t body_size;  // its length
  curl_slist* headers;    // header lines to add, or nullptr
};

// Reads the body file `body_path` and, unless it is nullptr, the header file `header_path`.
// 0, or -1 with a reason; the entity needs request_entity_free in both cases.
int request_entity_read(const char* body_path, const char* header_path, RequestEntity* entity,
                        char* reason, std::size_t reason_size);

void request_entity_free(RequestEntity* entity);

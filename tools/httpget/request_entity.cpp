#include "request_entity.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "regular_file.h"
#include "report.h"

namespace {

// Reads at most `limit` bytes of `path` into a NUL-terminated heap buffer. Returns the length,
// or -1 when the file cannot be read or is larger.
long read_file(const char* path, std::size_t limit, char** bytes, char* reason,
               std::size_t reason_size) {
  std::FILE* in = open_regular_file(path, "request entity file", reason, reason_size);
  if (in == nullptr) return -1;
  std::size_t capacity = 4096;
  std::size_t len = 0;
  *bytes = static_cast<char*>(std::malloc(capacity + 1));
  while (*bytes != nullptr && len <= limit) {
    len += std::fread(*bytes + len, 1, capacity - len, in);
    if (len < capacity) break;  // end of file or an error, told apart below
    capacity *= 2;
    char* grown = static_cast<char*>(std::realloc(*bytes, capacity + 1));
    if (grown == nullptr) std::free(*bytes);
    *bytes = grown;
  }
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (*bytes == nullptr) {
    format_reason(reason, reason_size, "%s: out of memory", path);
    return -1;
  }
  if (failed) {
    format_reason(reason, reason_size, "%s: cannot read", path);
    return -1;
  }
  if (len > limit) {
    format_reason(reason, reason_size, "%s: larger than %zu bytes", path, limit);
    return -1;
  }
  (*bytes)[len] = '\0';
  return static_cast<long>(len);
}

// Adds the header file's lines to the list: each "Name: value", ended by LF or CR LF; blank
// lines are passed over. A line without a name, or with a control byte, makes the file bad.
int parse_header_lines(char* text, long len, const char* path, curl_slist** headers, char* reason,
                       std::size_t reason_size) {
  char* end = text + len;
  for (char* line = text; line < end;) {
    char* newline =
        static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    char* line_end = newline != nullptr ? newline : end;
    char* next = newline != nullptr ? newline + 1 : end;
    if (line_end > line && line_end[-1] == '\r') line_end--;
    *line_end = '\0';
    if (line_end > line) {
      bool bad = line[0] == ':' || std::strchr(line, ':') == nullptr;
      for (char* p = line; p < line_end && !bad; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        bad = (c < 0x20 && c != '\t') || c == 0x7F;
      }
      if (bad) {
        format_reason(reason, reason_size, "%s: not a header line", path);
        return -1;
      }
      curl_slist* longer = curl_slist_append(*headers, line);
      if (longer == nullptr) {
        format_reason(reason, reason_size, "%s: out of memory", path);
        return -1;
      }
      *headers = longer;
    }
    line = next;
  }
  return 0;
}

}  // namespace

int request_entity_read(const char* body_path, const char* header_path, RequestEntity* entity,
                        char* reason, std::size_t reason_size) {
  *entity = RequestEntity{};
  long body_len = read_file(body_path, kMaxBodyFile, &entity->body, reason, reason_size);
  if (body_len < 0) return -1;
  entity->body_size = static_cast<std::size_t>(body_len);
  // Without this line libcurl would hold a larger body back for a "100 Continue" first.
  entity->headers = curl_slist_append(nullptr, "Expect:");
  if (entity->headers == nullptr) {
    format_reason(reason, reason_size, "out of memory");
    return -1;
  }
  if (header_path == nullptr) return 0;
  char* text = nullptr;
  long header_len = read_file(header_path, kMaxHeaderFile, &text, reason, reason_size);
  int outcome = -1;
  if (header_len >= 0 && std::memchr(text, '\0', static_cast<std::size_t>(header_len)) != nullptr)
    format_reason(reason, reason_size, "%s: not a header line", header_path);
  else if (header_len >= 0)
    outcome =
        parse_header_lines(text, header_len, header_path, &entity->headers, reason, reason_size);
  std::free(text);
  return outcome;
}

void request_entity_free(RequestEntity* entity) {
  std::free(entity->body);
  curl_slist_free_all(entity->headers);
  *entity = RequestEntity{};
}

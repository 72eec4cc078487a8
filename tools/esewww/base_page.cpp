#include "base_page.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/file_writes.h"

namespace {

constexpr std::size_t kChunkSize = 65536;  // bytes of the body copied at a time

// What the body begins with, as far as the element's place is concerned.
enum class BodyStart { kPlain, kUtf8Bom, kUtf16Bom };

BodyStart body_start(const unsigned char* bytes, std::size_t len) {
  if (len >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return BodyStart::kUtf8Bom;
  if (len >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    return BodyStart::kUtf16Bom;
  return BodyStart::kPlain;
}

// Copies what is left of `in` after the `len` bytes at `first` into `out`.
bool copy_rest(int in, int out, const unsigned char* first, std::size_t len) {
  if (!write_all(out, first, len)) return false;
  unsigned char buffer[kChunkSize];
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) return false;
    if (!write_all(out, buffer, static_cast<std::size_t>(got))) return false;
  }
}

// Writes the copy into `out`; false when there is no base to give or the copy failed.
bool write_copy(int in, int out, const char* url) {
  unsigned char first[3];
  ssize_t got = ::read(in, first, sizeof first);  // a regular file: one read gives them
  if (got < 0) return false;
  std::size_t len = static_cast<std::size_t>(got);
  BodyStart start = body_start(first, len);
  if (start == BodyStart::kUtf16Bom) return false;
  std::size_t bom = start == BodyStart::kUtf8Bom ? 3 : 0;
  const std::string element = base_element(url);
  return write_all(out, first, bom) && write_all(out, element.data(), element.size()) &&
         copy_rest(in, out, first + bom, len - bom);
}

}  // namespace

bool is_base_url(const char* url) {
  if (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p != '\0'; ++p)
    if (*p <= 0x20 || *p == 0x7F) return false;
  return true;
}

std::string base_element(const char* url) {
  std::string element = "<base href=\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p != '\0'; ++p) {
    switch (*p) {
      case '"': element += "&quot;"; break;
      case '&': element += "&amp;"; break;
      case '<': element += "&lt;"; break;
      case '>': element += "&gt;"; break;
      default:
        if (*p > 0x20 && *p < 0x7F) {
          element += static_cast<char>(*p);
        } else {
          char escaped[4];
          std::snprintf(escaped, sizeof escaped, "%%%02X", *p);
          element += escaped;
        }
    }
  }
  return element + "\">";
}

std::string body_with_base(const char* body_path, const char* url) {
  int in = ::open(body_path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return "";
  // Without MFD_CLOEXEC: the descriptor is w3m's once this program is replaced by it.
  int out = memfd_create("answer", 0);
  bool copied = out >= 0 && write_copy(in, out, url);
  ::close(in);
  if (!copied) {
    if (out >= 0) ::close(out);
    return "";
  }
  return "/proc/self/fd/" + std::to_string(out);
}

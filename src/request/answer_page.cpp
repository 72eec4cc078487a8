/*
 * Reads back two small files that describe an answer, its URL and its header lines, and judges
 * from the content type whether it is HTML. The readers keep no state and may run in either order;
 * the string from read_answer_type is what is_html_type takes.
 */
#include "request/answer_page.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/limits.h"
#include "common/order_format.h"
#include "platform/file_reads.h"
#include "request/form_target.h"

namespace {

constexpr char kContentTypeName[] = "Content-Type:";

// CR and LF count as blanks, so trimmed also drops the line end that getline leaves on a header
// line.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const char* begin, const char* end) {
  while (begin < end && is_blank(*begin)) ++begin;
  while (end > begin && is_blank(end[-1])) --end;
  return std::string(begin, end);
}

}  // namespace

UrlFile read_url_file(const char* name, std::string* url) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return UrlFile::kNone;
  std::string text(kMaxUrl + 2, '\0');  // one byte more than a URL that fits, and the NUL
  read_to_end(fd, text.data(), text.size());
  ::close(fd);
  text.resize(std::strcspn(text.c_str(), "\r\n"));
  // Length is tested before form, so an overlong first line gives kTooLong even if it is no URL;
  // `url` changes only on kUrl.
  if (text.size() > kMaxUrl) return UrlFile::kTooLong;
  if (!is_url(text.c_str())) return UrlFile::kNone;
  *url = text;
  return UrlFile::kUrl;
}

// The header file holds the final answer's status line and header lines, one a line; the
// last Content-Type line counts, as in the viewer.
std::string read_answer_type() {
  int fd = ::open(kResponseHeaderFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  std::FILE* in = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (in == nullptr) {
    // A failed fdopen leaves the descriptor open; after a successful one, fclose closes it.
    if (fd >= 0) ::close(fd);
    return "";
  }
  std::string type;
  char* line = nullptr;
  std::size_t size = 0;
  ssize_t len;
  constexpr std::size_t kNameLength = sizeof kContentTypeName - 1;
  while ((len = ::getline(&line, &size, in)) >= 0)
    if (static_cast<std::size_t>(len) >= kNameLength &&
        strncasecmp(line, kContentTypeName, kNameLength) == 0)
      type = trimmed(line + kNameLength, line + len);
  std::free(line);
  std::fclose(in);
  return type;
}

bool is_html_type(const std::string& type) {
  const char* begin = type.c_str();
  // "TEXT/HTML; charset=EUC-JP" is cut at offset 9, leaving "TEXT/HTML"; comparing the whole
  // remainder keeps "text/htmlx" out.
  const std::string media = trimmed(begin, begin + std::strcspn(begin, ";"));
  return media.empty() || strcasecmp(media.c_str(), "text/html") == 0 ||
         strcasecmp(media.c_str(), "application/xhtml+xml") == 0;
}

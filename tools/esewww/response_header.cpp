/*
 * Reduces a stored HTTP header to one ResponseInfo in a single pass over its lines. A line
 * starting with "HTTP/" wipes what was gathered before it, so the type and charset of an earlier
 * response, such as a redirect, do not carry over to the next. A Content-Type line then fills in
 * both fields, and other lines are passed over. The fixed-size fields are filled by a copy that
 * cuts and terminates, so long values are shortened.
 */
#include "response_header.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kLineSize = 8192;  // longest header line kept; the rest is dropped

// Copies at most size - 1 bytes of [begin, end) into `out`, NUL-terminated.
void copy_text(char* out, std::size_t size, const char* begin, const char* end) {
  std::size_t len = static_cast<std::size_t>(end - begin);
  if (len >= size) len = size - 1;
  std::memcpy(out, begin, len);
  out[len] = '\0';
}

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

const char* trim_end(const char* begin, const char* end) {
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) end--;
  return end;
}

// Reads one line without its line end; a longer line keeps its first kLineSize - 1 bytes.
bool read_line(std::FILE* in, char* line) {
  if (std::fgets(line, kLineSize, in) == nullptr) return false;
  std::size_t len = std::strlen(line);
  // Without a newline here, the line was cut or the file ended. The remainder is read away so that
  // it is not taken for a header line of its own.
  if (len > 0 && line[len - 1] != '\n') {
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
    }
  }
  while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
  return true;
}

void take_status_line(const char* line, ResponseInfo* info) {
  *info = ResponseInfo{};
  copy_text(info->status_line, kStatusLineSize, line, line + std::strlen(line));
  // The status line is shown on the terminal, so the server's control bytes are not kept.
  for (char* p = info->status_line; *p != '\0'; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) *p = '?';
  }
  const char* code = std::strchr(line, ' ');
  // atoi stops at the first non-digit: "HTTP/1.1 404 Not Found" gives 404. A line without a space
  // leaves 0.
  if (code != nullptr) info->status = std::atoi(code + 1);
}

}  // namespace

void parse_content_type(const char* value, ResponseInfo* info) {
  const char* begin = skip_blanks(value);
  const char* end = begin + std::strcspn(begin, ";");
  copy_text(info->media_type, kMediaTypeSize, begin, trim_end(begin, end));
  // w3m_type compares with strcmp, so "Text/HTML" must become "text/html" here.
  for (char* p = info->media_type; *p != '\0'; p++)
    *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  info->charset[0] = '\0';
  while (*end == ';') {
    const char* name = skip_blanks(end + 1);
    end = name + std::strcspn(name, ";");
    const char* equals =
        static_cast<const char*>(std::memchr(name, '=', static_cast<std::size_t>(end - name)));
    if (equals == nullptr) continue;
    // The length test makes the name match whole, since strncasecmp alone would accept "charset2".
    // `end` is already at the next ';' or the NUL, so continue moves on.
    if (static_cast<std::size_t>(trim_end(name, equals) - name) != 7 ||
        strncasecmp(name, "charset", 7) != 0)
      continue;
    const char* v = skip_blanks(equals + 1);
    const char* v_end = trim_end(v, end);
    if (v_end - v >= 2 && *v == '"' && v_end[-1] == '"') {
      v++;
      v_end--;
    }
    copy_text(info->charset, kCharsetSize, v, v_end);
  }
}

int response_header_read(const char* path, ResponseInfo* info) {
  *info = ResponseInfo{};
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return -1;
  char* line = static_cast<char*>(std::malloc(kLineSize));
  if (line == nullptr) {
    std::fclose(in);
    return -1;
  }
  while (read_line(in, line)) {
    if (std::strncmp(line, "HTTP/", 5) == 0) {
      take_status_line(line, info);
    } else if (strncasecmp(line, "Content-Type:", 13) == 0) {
      parse_content_type(line + 13, info);
    }
  }
  std::free(line);
  // Asked before fclose, because fgets returns null at end of file and on an error alike.
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  return failed ? -1 : 0;
}

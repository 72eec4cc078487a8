/*
 * Reads a cookie jar file into a curl list and writes such a list back as a file. Reading takes
 * the whole file into memory, cuts it into lines in place and keeps the cookie lines; one bad
 * cookie line fails the whole jar. Writing goes through an output file that is opened, filled and
 * then committed, in one call or in two steps around a request.
 */
#include "cookie_jar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "regular_file.h"
#include "report.h"

namespace {

// Each line starts with '#', so is_cookie_line passes over the header when the jar is read again.
constexpr char kJarHeader[] =
    "# Netscape HTTP Cookie File\n"
    "# The cookies of a vorna order, written by httpget. Each line: domain, subdomains too,\n"
    "# path, https only, expiry (0: until the session ends), name, value.\n";

// A cookie line of the Netscape format has its seven fields apart by six tabs; libcurl marks
// an HttpOnly cookie with "#HttpOnly_" before the domain, which is no comment.
bool is_cookie_line(const char* line) {
  if (line[0] == '#' && std::strncmp(line, "#HttpOnly_", 10) != 0) return false;
  int tabs = 0;
  for (const char* p = line; *p; ++p) tabs += *p == '\t';
  // More than six tabs are let through, so a tab inside the value does not drop the cookie.
  return tabs >= 6;
}

bool has_control_byte(const char* line) {
  // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative and taken for
  // control bytes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p; ++p)
    if ((*p < 0x20 && *p != '\t') || *p == 0x7F) return true;
  return false;
}

}  // namespace

int cookie_jar_read(const char* path, curl_slist** lines, char* reason, std::size_t reason_size) {
  *lines = nullptr;
  std::FILE* in = open_regular_file(path, "cookie jar", reason, reason_size);
  if (in == nullptr) return -1;
  char* text = static_cast<char*>(std::malloc(kMaxCookieJar + 1));
  // Asks for one byte beyond the limit: a full buffer shows that the file is too large, and any
  // accepted length leaves room for the terminator.
  std::size_t len = text != nullptr ? std::fread(text, 1, kMaxCookieJar + 1, in) : 0;
  bool failed = text == nullptr || std::ferror(in) != 0;
  std::fclose(in);
  // `failed` is tested first, which keeps a null `text` away from memchr.
  if (failed || len > kMaxCookieJar || std::memchr(text, '\0', len) != nullptr) {
    format_reason(reason, reason_size,
                  failed                ? "%s: cannot read cookie jar"
                  : len > kMaxCookieJar ? "%s: cookie jar too large"
                                        : "%s: not a cookie jar",
                  path);
    std::free(text);
    return -1;
  }
  text[len] = '\0';
  int outcome = 0;
  for (char* line = text; outcome == 0 && *line;) {
    char* end = line + std::strcspn(line, "\n");
    // `next` is taken before `end` moves back over a '\r' and the line is cut there.
    char* next = *end ? end + 1 : end;
    if (end > line && end[-1] == '\r') --end;
    *end = '\0';
    if (is_cookie_line(line)) {
      // curl_slist_append copies the line, so `text` can be freed afterwards. When it fails it
      // returns null and leaves the old list whole, still held by `*lines` and freed below.
      curl_slist* longer = has_control_byte(line) ? nullptr : curl_slist_append(*lines, line);
      if (longer == nullptr) {
        format_reason(reason, reason_size, "%s: not a cookie jar", path);
        outcome = -1;
      } else {
        *lines = longer;
      }
    }
    line = next;
  }
  std::free(text);
  if (outcome != 0) {
    curl_slist_free_all(*lines);
    *lines = nullptr;
  }
  return outcome;
}

int cookie_jar_open(OutputFile* jar, const char* path, char* reason, std::size_t reason_size) {
  if (output_open(jar, path, kOutputPrivate, reason, reason_size) != 0) return -1;
  if (output_check_name(jar, reason, reason_size) == 0) return 0;
  // Discarded here because callers such as cookie_jar_write just return on -1.
  output_discard(jar);
  return -1;
}

int cookie_jar_finish(OutputFile* jar, const curl_slist* cookies, char* reason,
                      std::size_t reason_size) {
  int outcome = output_write(jar, kJarHeader, sizeof kJarHeader - 1);
  for (const curl_slist* line = cookies; outcome == 0 && line != nullptr; line = line->next) {
    outcome = output_write(jar, line->data, std::strlen(line->data));
    if (outcome == 0) outcome = output_write(jar, "\n", 1);
  }
  // A failed write is named by the commit, which also removes the temporary file.
  return output_commit(jar, reason, reason_size);
}

int cookie_jar_write(const char* path, const curl_slist* cookies, char* reason,
                     std::size_t reason_size) {
  OutputFile jar;
  if (cookie_jar_open(&jar, path, reason, reason_size) != 0) return -1;
  return cookie_jar_finish(&jar, cookies, reason, reason_size);
}

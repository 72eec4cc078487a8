/*
 * Writes, and removes, the two files that describe a fetched page: its content type and its
 * cookies. They are kept as a pair, so a failure to write the second takes the first away too.
 */
#include "fetch_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/order_format.h"
#include "cookie_jar.h"
#include "output_file.h"
#include "report.h"

namespace {

const char* const kFetchFiles[] = {kContentTypeFile, kCookieJarFile};

int write_content_type(const std::string& type, char* reason, std::size_t reason_size) {
  OutputFile file;
  if (output_open(&file, kContentTypeFile, kOutputPrivate, reason, reason_size) != 0) return -1;
  output_write(&file, type.data(), type.size());  // a failed write is named by the commit
  return output_commit(&file, reason, reason_size);
}

}  // namespace

int fetch_files_remove(char* reason, std::size_t reason_size) {
  for (const char* name : kFetchFiles) {
    // A file that is not there counts as removed; any other error stops, since a stale file would
    // pass for the new page's.
    if (unlink(name) != 0 && errno != ENOENT) {
      format_reason(reason, reason_size, "%s: cannot remove: %s", name, std::strerror(errno));
      return -1;
    }
  }
  return 0;
}

int fetch_files_write(const TransferResult* result, char* reason, std::size_t reason_size) {
  if (write_content_type(result->content_type, reason, reason_size) != 0) return -1;
  if (cookie_jar_write(kCookieJarFile, result->cookies, reason, reason_size) != 0) {
    fetch_files_discard();
    return -1;
  }
  return 0;
}

void fetch_files_discard() {
  // Results are ignored: either file may never have been made.
  for (const char* name : kFetchFiles) unlink(name);
}

#include "request/working_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "common/order_format.h"
#include "request/convert_value.h"
#include "request/order_files.h"

namespace {

// The names of the files vorna writes in the working directory, '?' for a form letter A to Z.
constexpr const char* kWorkingFiles[] = {
    kFetchedPage, kLocationFile, kContentTypeFile, kCookieJarFile, kConvertedPage, "tmp_d?.$$$",
    "tmp_i?.$$$", kConversionInput, kConversionOutput, kDefaultOrderName, "__ORDER_.bod",
    "__ORDER_.hed", "__ORDER_.jar", kResponseHeaderFile, kResponseBodyFile};

bool matches(const char* name, const char* pattern) {
  for (; *pattern; ++name, ++pattern)
    if (*pattern == '?' ? *name < 'A' || *name > 'Z' : *pattern != *name) return false;
  return *name == '\0';
}

bool same_directory(const char* a, const char* b) {
  struct stat sa, sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool is_working_file(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  bool working = false;
  for (const char* pattern : kWorkingFiles) working = working || matches(base, pattern);
  if (!working) return false;
  if (!slash) return true;
  char dir[PATH_MAX];
  std::size_t len = slash == path ? 1 : static_cast<std::size_t>(slash - path);
  if (len >= sizeof dir) return false;  // longer than any path the system opens
  std::memcpy(dir, path, len);
  dir[len] = '\0';
  return same_directory(dir, ".");
}

bool is_same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return ::lstat(a, &sa) == 0 && ::lstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

/*
 * Tells whether a path leads to one of the program's own files in the working directory, by base
 * name first and then by the identity of the directory, and whether two paths are one file.
 */
#include "request/working_files.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/form_format.h"
#include "common/order_format.h"
#include "request/convert_value.h"
#include "request/order_files.h"

namespace {

// The names of the files vorna writes in the working directory, the form files aside
// (is_form_file_name: any number of them).
constexpr const char* kWorkingFiles[] = {
    kFetchedPage,     kLocationFile,       kContentTypeFile,  kCookieJarFile,  kConvertedPage,
    kConversionInput, kConversionOutput,   kDefaultOrderName, "__ORDER_.bod",  "__ORDER_.hed",
    "__ORDER_.jar",   kResponseHeaderFile, kResponseBodyFile, kResponseUrlFile};

// stat follows links, so a linked directory matches its target; a directory that can't be examined
// matches nothing.
bool same_directory(const char* a, const char* b) {
  struct stat sa, sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool is_working_file(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  bool working = is_form_file_name(base);
  for (const char* name : kWorkingFiles) working = working || std::strcmp(base, name) == 0;
  if (!working) return false;
  if (!slash) return true;
  // For "/name" the slash is at offset 0, and a length of 0 would give an empty path instead of
  // the root, so one byte is kept.
  const std::string dir(path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
  return same_directory(dir.c_str(), ".");
}

// A missing file gives false, even when both names are equal.
bool is_same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return ::lstat(a, &sa) == 0 && ::lstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

/*
 * Decides whether a path named in an order is one of that order's own companions, and builds paths
 * beside the order. Paths are split at their last slash; the file names are compared as text, and
 * the directories through the file system only when their spelling differs.
 */
#include "companions.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* last_component(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// The directory part of `path` as written: "." when it has none, "/" for a file in the root.
std::string directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  return std::string(path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
}

// Device and inode together identify a directory, so "saved" and "saved/../saved" match; a
// differently written path that stat cannot reach counts as different.
bool same_directory(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool names_own_companion(const char* value, const char* order_path, const char* suffix) {
  const char* own = last_component(order_path);
  const char* named = last_component(value);
  std::size_t own_len = std::strlen(own);
  if (own_len == 0) return false;  // "@dir/" names no order file
  // The prefix test comes first: it proves that `named` has own_len bytes, so `named + own_len`
  // stays inside the string.
  if (std::strncmp(named, own, own_len) != 0 || std::strcmp(named + own_len, suffix) != 0)
    return false;
  if (named == value) return true;  // a bare name: beside the order
  return same_directory(directory_of(value), directory_of(order_path));
}

bool beside_order(const char* order_path, const char* name, char* out, std::size_t size) {
  // Counts the slash too: 6 for "saved/x", 0 for a bare name.
  std::size_t dir_len = static_cast<std::size_t>(last_component(order_path) - order_path);
  int len = std::snprintf(out, size, "%.*s%s", static_cast<int>(dir_len), order_path, name);
  return len >= 0 && static_cast<std::size_t>(len) < size;
}

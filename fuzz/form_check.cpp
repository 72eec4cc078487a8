#include "form_check.h"

#include <cstdio>
#include <cstdlib>

#include "common/limits.h"
#include "scanner/form_files.h"

namespace {

// A whole form file, as far as a form file may be long.
struct FileBytes {
  unsigned char bytes[kMaxDataFileSize + 1];  // one more, to see a file that is too long
  std::size_t len;
};
FileBytes data_bytes, index_bytes;

[[noreturn]] void breach(int form, const char* what, std::size_t where) {
  std::fprintf(stderr, "vorna fuzz: form %d: %s (at %zu)\n", form, what, where);
  std::abort();
}

void load(FileBytes* file, char which, int form) {
  char name[16];
  std::snprintf(name, sizeof name, "tmp_%c%c.$$$", which, '@' + form);
  std::FILE* f = std::fopen(name, "rb");
  if (!f) breach(form, "a form file is missing", 0);
  file->len = std::fread(file->bytes, 1, sizeof file->bytes, f);
  std::fclose(f);
}

// The string that starts at `from` ends with a 0 before `limit`; returns the offset after it.
std::size_t string_end(int form, std::size_t from, std::size_t limit) {
  while (from < limit && data_bytes.bytes[from] != 0) ++from;
  if (from >= limit) breach(form, "a string runs into the next record", from);
  return from + 1;
}

void check_record(int form, std::size_t k, std::size_t off, std::size_t limit) {
  const unsigned char* d = data_bytes.bytes;
  if (off + kRecordHeaderSize > limit) breach(form, "a record has no room for its header", off);
  if (d[off - 1] != 0) breach(form, "a record does not follow a 0 byte", off);
  const unsigned char kind = d[off];
  if ((kind == kKindFormHeader) != (k == 0)) breach(form, "the form header is not first", off);
  std::size_t end = off + kRecordHeaderSize;
  switch (kind) {
    case kKindFormHeader: end = string_end(form, end, limit); break;
    case kKindSelect:
      if (end >= limit || d[end] == 0) breach(form, "a select without a name", off);
      end = string_end(form, end, limit);
      break;
    case kKindBreak:
      if (off + kBreakRecordSize > limit || d[off + 1] || d[off + 2] || d[off + 3] || d[off + 4])
        breach(form, "a damaged break record", off);
      return;
    case kKindInput:
    case kKindOption:
      // Their strings cannot be told from the label and text after them (a label or a
      // value may begin with 'n' or 'v', a value may hold a 0 of the page): no end to check.
      return;
    default: breach(form, "a record of an unknown kind", off);
  }
  if (end - off > kRecordSize) breach(form, "a record longer than its buffer", off);
}

void check_pair(int form) {
  load(&data_bytes, 'd', form);
  load(&index_bytes, 'i', form);
  const std::size_t size = data_bytes.len;
  if (size == 0 || size > kMaxDataBytes) breach(form, "a data file of the wrong size", size);
  if (data_bytes.bytes[0] != 0 || data_bytes.bytes[size - 1] != 0)
    breach(form, "a data file that does not begin and end with 0", size);
  if (index_bytes.len % 2 != 0 || index_bytes.len > 2 * kMaxRecords)
    breach(form, "an index file of the wrong size", index_bytes.len);
  const std::size_t count = index_bytes.len / 2;
  std::size_t previous = 0;
  for (std::size_t k = 0; k < count; ++k) {
    auto word = [&](std::size_t i) {
      return static_cast<std::size_t>(index_bytes.bytes[2 * i] | index_bytes.bytes[2 * i + 1] << 8);
    };
    const std::size_t off = word(k);
    if (k == 0 ? off != 1 : off <= previous) breach(form, "offsets that do not rise from 1", off);
    check_record(form, k, off, k + 1 < count ? word(k + 1) : size);
    previous = off;
  }
}

}  // namespace

void check_form_files(int closed) {
  if (closed > kMaxForms) breach(closed, "more forms than form letters", 0);
  for (int form = 1; form <= closed; ++form) check_pair(form);
}

#include "scanner/form_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fatal.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "scanner/scan_options.h"

FormFileState form_file = {};
FormFileState* form_file_companion = nullptr;

namespace {

std::string form_dir;  // the form files' directory with its '/', or ""

// Appends bytes to the data file through data_buffer.
void put_data_bytes(const unsigned char* bytes, std::size_t n) {
  while (n > 0) {
    if (form_file.data_buffered == sizeof form_file.data_buffer) flush_data_buffer();
    std::size_t part = std::min(n, sizeof form_file.data_buffer - form_file.data_buffered);
    std::memcpy(form_file.data_buffer + form_file.data_buffered, bytes, part);
    form_file.data_buffered += part;
    bytes += part;
    n -= part;
  }
}

void flush_index_buffer() {
  std::fwrite(form_file.index_buffer, 1, form_file.index_buffered, form_file.index_file);
  form_file.index_buffered = 0;
}

// Enters the record whose kind byte stands at `offset` in the index.
void add_index_entry(std::uint64_t offset) {
  if (form_file.index_buffered == sizeof form_file.index_buffer) flush_index_buffer();
  put_little_endian(form_file.index_buffer + form_file.index_buffered, offset, kIndexEntrySize);
  form_file.index_buffered += kIndexEntrySize;
  ++form_file.record_count;
}

// Ends the program with one of the form files' messages, which name the file with "%s".
[[noreturn]] void form_file_failed(const char* text, const std::string& name) {
  fatal_file_error(text, name.c_str(), FileMessage::kAsItIs);
}

// Creates a form file afresh: whatever stands under its name (the file of an earlier run, a
// planted link) is removed and a new file of the owner's made, so the page's text never goes
// through a link into a file outside the directory. Removing rather than truncating also
// spares a large page's scan the freeing of the old file's blocks, which costs more than the
// scan itself on a disk mounted with discard. A name that cannot be made afresh ends the
// program before anything is written to it.
std::FILE* create_form_file(const std::string& name) {
  std::FILE* file = fresh_file_stream(name.c_str());
  if (!file) form_file_failed(kTextFormFileCannotOpen, name);
  return file;
}

// A form file that did not reach the disk whole (a full disk, a file size limit) would be
// played as if it were the whole form, its missing fields silently left out of the request:
// the program ends instead. A write error stays on the stream, so this covers every write.
void finish_form_file(std::FILE* file, const std::string& name) {
  if (!close_written(file)) form_file_failed(kTextFormFileCannotWrite, name);
}

}  // namespace

void reset_form_files() {
  if (form_file.data_file) std::fclose(form_file.data_file);
  if (form_file.index_file) std::fclose(form_file.index_file);
  form_file.data_file = form_file.index_file = nullptr;
  form_file.data_pos = form_file.record_count = 0;
  form_file.has_text_field = 0;
  form_file.record_open = form_file.string_open = false;
  form_file.string_start = 0;
  form_file.record.clear();
  form_file.data_buffered = form_file.index_buffered = 0;
}

std::string form_file_name(char which, int form_number) {
  return form_file_name(form_dir, which, form_number);
}

void set_form_dir(const char* dir) {
  form_dir = dir;
  if (!form_dir.empty() && form_dir.back() != '/') form_dir += '/';
}

void open_form_files(int form_number) {
  form_file.has_text_field = 0;
  form_file.data_buffered = form_file.index_buffered = 0;
  form_file.data_pos = form_file.record_count = 0;
  form_file.data_file = create_form_file(form_file_name('d', form_number));
  form_file.index_file = create_form_file(form_file_name('i', form_number));
  const unsigned char signature[kFormSignatureSize] = {
      kFormSignature[0], kFormSignature[1], kFormFormatVersion,
      scan_options.utf8_page ? kFormCodeUtf8 : kFormCodeSjis};
  data_write(signature, sizeof signature);
}

void close_form_files(int form_number) {
  data_put(0);
  flush_data_buffer();
  const bool indexed = scan_options.every_form || form_file.has_text_field;
  if (indexed) flush_index_buffer();
  std::FILE* data = form_file.data_file;
  std::FILE* index = form_file.index_file;
  form_file.data_file = form_file.index_file = nullptr;
  form_file.index_buffered = 0;
  finish_form_file(data, form_file_name('d', form_number));
  // A form the dialogue does not offer has an empty index: the entries written go again.
  if (!indexed && (std::fflush(index) != 0 || ::ftruncate(fileno(index), 0) != 0)) {
    std::fclose(index);
    form_file_failed(kTextFormFileCannotWrite, form_file_name('i', form_number));
  }
  finish_form_file(index, form_file_name('i', form_number));
  form_file.record_count = 0;
  form_file.data_pos = 0;
}

void flush_data_buffer() {
  std::fwrite(form_file.data_buffer, 1, form_file.data_buffered, form_file.data_file);
  form_file.data_buffered = 0;
}

namespace {

void flush_files_in_hand() {
  if (!form_file.data_file) return;
  flush_data_buffer();
  flush_index_buffer();
  std::fflush(form_file.data_file);
  std::fflush(form_file.index_file);
}

}  // namespace

void flush_form_files() {
  flush_files_in_hand();
  if (!form_file_companion || !form_file_companion->data_file) return;
  std::swap(form_file, *form_file_companion);
  flush_files_in_hand();
  std::swap(form_file, *form_file_companion);
}

void data_write(const unsigned char* bytes, std::size_t n) {
  put_data_bytes(bytes, n);
  form_file.data_pos += n;
}

void write_break_record() {
  unsigned char head[kRecordHeadSize] = {kKindBreak};
  add_index_entry(form_file.data_pos);
  data_write(head, sizeof head);
}

// --- The record being assembled --------------------------------------------------------------

void begin_record(unsigned char kind, unsigned char subtype) {
  form_file.record.assign(kRecordHeadSize, 0);
  form_file.record[0] = kind;
  form_file.record[1] = subtype;
  form_file.record_open = true;
  form_file.string_open = false;
}

void record_add_flags(std::uint32_t flags) {
  unsigned char* field = form_file.record.data() + kRecordFlagsAt;
  put_little_endian(field, get_little_endian(field, kRecordFieldSize) | flags, kRecordFieldSize);
}

void open_string(unsigned char tag) {
  form_file.record.push_back(tag);
  form_file.string_start = form_file.record.size();
  form_file.string_open = true;
}

void string_too_long() {
  flush_form_files();
  fatal_limit(kTextStringTooLong, kMaxString);
}

void put_string_bytes(const unsigned char* bytes, std::size_t n) {
  std::size_t kept = 0;  // 0 bytes are dropped, as put_string_byte drops them
  for (std::size_t i = 0; i < n; ++i) kept += bytes[i] != 0;
  if (form_file.record.size() - form_file.string_start + kept > kMaxString) string_too_long();
  if (kept == n) {
    form_file.record.insert(form_file.record.end(), bytes, bytes + n);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      if (bytes[i] != 0) form_file.record.push_back(bytes[i]);
  }
}

void close_string() {
  if (!form_file.string_open) return;
  form_file.record.push_back(0);
  form_file.string_open = false;
  if (form_file.record.size() > kMaxRecord) {
    flush_form_files();
    fatal_limit(kTextRecordTooLong, kMaxRecord);
  }
}

bool record_has_string(unsigned char tag) {
  const std::vector<unsigned char>& r = form_file.record;
  const std::size_t complete = form_file.string_open ? form_file.string_start - 1 : r.size();
  for (std::size_t i = kRecordHeadSize; i < complete; ++i) {
    if (r[i] == tag) return true;
    while (i < complete && r[i] != 0) ++i;  // to the string's 0
  }
  return false;
}

bool record_string(unsigned char tag, std::string* text) {
  const std::vector<unsigned char>& r = form_file.record;
  const std::size_t complete = form_file.string_open ? form_file.string_start - 1 : r.size();
  for (std::size_t i = kRecordHeadSize; i < complete; ++i) {
    const std::size_t start = i;
    while (i < complete && r[i] != 0) ++i;  // to the string's 0
    if (r[start] == tag) {
      text->assign(r.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                   r.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void commit_record() {
  close_string();
  put_little_endian(form_file.record.data() + kRecordLengthAt,
                    form_file.record.size() - kRecordHeadSize, kRecordFieldSize);
  add_index_entry(form_file.data_pos);
  data_write(form_file.record.data(), form_file.record.size());
  form_file.record_open = false;
}

void drop_record() { form_file.record_open = form_file.string_open = false; }

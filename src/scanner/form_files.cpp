#include "scanner/form_files.h"

#include <algorithm>
#include <cstring>

#include "common/texts.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/file_writes.h"
#include "platform/fresh_file.h"
#include "scanner/scan_options.h"

FormFileState form_file = {};

namespace {

char form_dir[kFormDirSize] = "";       // the form files' directory with its '/', or ""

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

// Ends the program with one of the form files' messages, which name the file with "%s". The
// texts are the system's own (texts.cpp), so the compiler cannot see the format.
[[noreturn]] void form_file_failed(const char* text, const char* name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  console_error_printf(text, name);
#pragma GCC diagnostic pop
  end_program(255);
}

// Creates a form file afresh: whatever stands under its name (the file of an earlier run, a
// planted link) is removed and a new file of the owner's made, so the page's text never goes
// through a link into a file outside the directory. Removing rather than truncating also
// spares a large page's scan the freeing of the old file's blocks, which costs more than the
// scan itself on a disk mounted with discard. A name that cannot be made afresh ends the
// program before anything is written to it.
std::FILE* create_form_file(const char* name) {
  std::FILE* file = fresh_file_stream(name);
  if (!file) form_file_failed(kTextFormFileCannotOpen, name);
  return file;
}

// A form file that did not reach the disk whole (a full disk, a file size limit) would be
// played as if it were the whole form, its missing fields silently left out of the request:
// the program ends instead. A write error stays on the stream, so this covers every write.
void finish_form_file(std::FILE* file, const char* name) {
  if (!close_written(file)) form_file_failed(kTextFormFileCannotWrite, name);
}

}  // namespace

void reset_form_files() {
  if (form_file.data_file) std::fclose(form_file.data_file);
  form_file = {};
}

void form_file_name(char which, int form_number, char (&name)[kFormFilePathSize]) {
  std::snprintf(name, sizeof name, "%stmp_%c%c.$$$", form_dir, which,
                static_cast<char>(0x40 + form_number));
}

int set_form_dir(const char* dir) {
  std::size_t len = std::strlen(dir);
  bool add_slash = len > 0 && dir[len - 1] != '/';
  if (len + (add_slash ? 1 : 0) >= sizeof form_dir) return -1;
  std::memcpy(form_dir, dir, len);
  if (add_slash) form_dir[len++] = '/';
  form_dir[len] = '\0';
  return 0;
}

void open_form_files(int form_number) {
  form_file.has_text_field = 0;
  form_file.data_file_full = 0;
  form_file.data_buffered = 0;
  char name[kFormFilePathSize];
  form_file_name('d', form_number, name);
  form_file.data_file = create_form_file(name);
}

void close_form_files(int form_number) {
  data_put(0);  // always fits: data_has_room keeps this byte free
  flush_data_buffer();
  char name[kFormFilePathSize];
  form_file_name('d', form_number, name);
  std::FILE* written = form_file.data_file;
  form_file.data_file = nullptr;
  finish_form_file(written, name);

  form_file_name('i', form_number, name);
  std::FILE* index_file = create_form_file(name);
  if (scan_options.every_form || form_file.has_text_field) {
    unsigned char words[kMaxRecords * 2];  // the offsets, 16-bit little-endian
    for (std::size_t i = 0; i < form_file.record_count; ++i) {
      words[2 * i] = static_cast<unsigned char>(form_file.record_offsets[i] & 0xFF);
      words[2 * i + 1] = static_cast<unsigned char>(form_file.record_offsets[i] >> 8);
    }
    std::fwrite(words, 2, form_file.record_count, index_file);
  }
  finish_form_file(index_file, name);
  form_file.record_count = 0;
  form_file.data_pos = 0;
}

void flush_data_buffer() {
  std::fwrite(form_file.data_buffer, 1, form_file.data_buffered, form_file.data_file);
  form_file.data_buffered = 0;
}

void flush_data_file() {
  if (!form_file.data_file) return;
  flush_data_buffer();
  std::fflush(form_file.data_file);
}

bool data_has_room(std::size_t n) {
  // One byte stays free for the final 0 that close_form_files writes.
  if (!form_file.data_file_full && form_file.data_pos + n < kMaxDataBytes) return true;
  form_file.data_file_full = 1;
  return false;
}

void data_write(const unsigned char* bytes, std::size_t n) {
  std::size_t fits = form_file.data_file_full ? 0 : kMaxDataBytes - 1 - form_file.data_pos;
  if (n > fits) {
    n = fits;
    form_file.data_file_full = 1;
  }
  put_data_bytes(bytes, n);
  form_file.data_pos = static_cast<std::uint16_t>(form_file.data_pos + n);
}

void write_break_record() {
  if (form_file.record_count >= kMaxRecords) return;
  form_file.record_offsets[form_file.record_count++] = form_file.data_pos;
  static const unsigned char kBreak[kBreakRecordSize] = {kKindBreak, 0, 0, 0, 0};
  put_data_bytes(kBreak, sizeof kBreak);
  form_file.data_pos = static_cast<std::uint16_t>(form_file.data_pos + sizeof kBreak);
}

void begin_record() { form_file.record_start = form_file.data_pos; }

void cut_record_to(std::size_t len) {
  if (len < record_length()) form_file.data_pos = static_cast<std::uint16_t>(form_file.record_start + len);
}

bool commit_record() {
  std::size_t len = record_length();
  bool fits = !form_file.data_file_full && form_file.record_start + len < kMaxDataBytes;
  if (!fits) form_file.data_file_full = 1;
  if (!fits || form_file.record_count >= kMaxRecords) {
    drop_record();
    return false;
  }
  form_file.record_offsets[form_file.record_count++] = form_file.record_start;
  put_data_bytes(form_file.record_buffer, len);
  return true;
}

void drop_record() { form_file.data_pos = form_file.record_start; }

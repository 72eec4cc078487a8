#include "scanner/form_files.h"

#include <algorithm>
#include <cstring>

#include "driver/driver_state.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/fresh_file.h"

std::FILE* data_file = nullptr;
std::uint16_t data_pos = 0;
std::uint16_t record_offsets[kMaxRecords] = {};
std::uint16_t record_count = 0;
std::uint8_t has_text_field = 0;
std::uint8_t data_file_full = 0;
unsigned char record_buffer[kRecordSize] = {};
unsigned char data_buffer[kDataBufferSize] = {};
std::size_t data_buffered = 0;
std::uint16_t record_start = 0;

namespace {

// "tmp_d" or "tmp_i", the form letter, ".$$$": the name without the directory.
constexpr std::size_t kFormFileNameSize = sizeof "tmp_dA.$$$";

char form_dir[kFormDirSize] = "";       // the form files' directory with its '/', or ""

// Appends bytes to the data file through data_buffer.
void put_data_bytes(const unsigned char* bytes, std::size_t n) {
  while (n > 0) {
    if (data_buffered == sizeof data_buffer) flush_data_buffer();
    std::size_t part = std::min(n, sizeof data_buffer - data_buffered);
    std::memcpy(data_buffer + data_buffered, bytes, part);
    data_buffered += part;
    bytes += part;
    n -= part;
  }
}

// Builds the name of form `form_number`'s data ('d') or index ('i') file into `name`.
void form_file_name(char which, int form_number, char (&name)[kFormDirSize + kFormFileNameSize]) {
  std::snprintf(name, sizeof name, "%stmp_%c%c.$$$", form_dir, which,
                static_cast<char>(0x40 + form_number));
}

// Creates a form file afresh: whatever stands under its name (the file of an earlier run, a
// planted link) is removed and a new file of the owner's made, so the page's text never goes
// through a link into a file outside the directory. Removing rather than truncating also
// spares a large page's scan the freeing of the old file's blocks, which costs more than the
// scan itself on a disk mounted with discard. A name that cannot be made afresh ends the
// program before anything is written to it.
std::FILE* create_form_file(const char* name) {
  std::FILE* file = fresh_file_stream(name);
  if (!file) {
    console_error_printf("\nfile [%s] can't open.tmp file\n\n", name);
    end_program(255);
  }
  return file;
}

// A form file that did not reach the disk whole (a full disk, a file size limit) would be
// played as if it were the whole form, its missing fields silently left out of the request:
// the program ends instead. A write error stays on the stream, so this covers every write.
void finish_form_file(std::FILE* file, const char* name) {
  bool written = std::fflush(file) == 0 && !std::ferror(file);
  if (std::fclose(file) != 0 || !written) {
    console_error_printf("\nfile [%s] can't write.tmp file\n\n", name);
    end_program(255);
  }
}

}  // namespace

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
  has_text_field = 0;
  data_file_full = 0;
  data_buffered = 0;
  char name[kFormDirSize + kFormFileNameSize];
  form_file_name('d', form_number, name);
  data_file = create_form_file(name);
}

void close_form_files(int form_number) {
  data_put(0);  // always fits: data_has_room keeps this byte free
  flush_data_buffer();
  char name[kFormDirSize + kFormFileNameSize];
  form_file_name('d', form_number, name);
  std::FILE* written = data_file;
  data_file = nullptr;
  finish_form_file(written, name);

  form_file_name('i', form_number, name);
  std::FILE* index_file = create_form_file(name);
  if (every_form || has_text_field) {
    unsigned char words[kMaxRecords * 2];  // the offsets, 16-bit little-endian
    for (std::size_t i = 0; i < record_count; ++i) {
      words[2 * i] = static_cast<unsigned char>(record_offsets[i] & 0xFF);
      words[2 * i + 1] = static_cast<unsigned char>(record_offsets[i] >> 8);
    }
    std::fwrite(words, 2, record_count, index_file);
  }
  finish_form_file(index_file, name);
  record_count = 0;
  data_pos = 0;
}

void flush_data_buffer() {
  std::fwrite(data_buffer, 1, data_buffered, data_file);
  data_buffered = 0;
}

void flush_data_file() {
  if (!data_file) return;
  flush_data_buffer();
  std::fflush(data_file);
}

bool data_has_room(std::size_t n) {
  // One byte stays free for the final 0 that close_form_files writes.
  if (!data_file_full && data_pos + n < kMaxDataBytes) return true;
  data_file_full = 1;
  return false;
}

void data_write(const unsigned char* bytes, std::size_t n) {
  std::size_t fits = data_file_full ? 0 : kMaxDataBytes - 1 - data_pos;
  if (n > fits) {
    n = fits;
    data_file_full = 1;
  }
  put_data_bytes(bytes, n);
  data_pos = static_cast<std::uint16_t>(data_pos + n);
}

void write_break_record() {
  if (record_count >= kMaxRecords) return;
  record_offsets[record_count++] = data_pos;
  static const unsigned char kBreak[kBreakRecordSize] = {kKindBreak, 0, 0, 0, 0};
  put_data_bytes(kBreak, sizeof kBreak);
  data_pos = static_cast<std::uint16_t>(data_pos + sizeof kBreak);
}

void begin_record() { record_start = data_pos; }

void cut_record_to(std::size_t len) {
  if (len < record_length()) data_pos = static_cast<std::uint16_t>(record_start + len);
}

bool commit_record() {
  std::size_t len = record_length();
  bool fits = !data_file_full && record_start + len < kMaxDataBytes;
  if (!fits) data_file_full = 1;
  if (!fits || record_count >= kMaxRecords) {
    drop_record();
    return false;
  }
  record_offsets[record_count++] = record_start;
  put_data_bytes(record_buffer, len);
  return true;
}

void drop_record() { data_pos = record_start; }

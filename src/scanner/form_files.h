// The pair of form files of the form being written: the data file tmp_dX.$$$ (text runs and
// element records in page order) and the index file tmp_iX.$$$ (the offset of every record),
// X the form letter. Owns the write state (form_file: the record buffer and the record offset
// table included) and the form directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/limits.h"
#include "common/record_format.h"

// The largest form data file: its offsets must fit in 16 bits.
inline constexpr std::size_t kMaxDataBytes = kMaxDataFileSize - 1;
// The longest directory the form files may be written into (tests, benchmark, fuzzer).
inline constexpr std::size_t kFormDirSize = 1024;
// Bytes of the data file collected before they go to the file in one write.
inline constexpr std::size_t kDataBufferSize = 8192;

// The write state of the form being written.
struct FormFileState {
  std::FILE* data_file;                       // data file of the form being written
  std::uint16_t data_pos;                     // bytes of the data file so far, plus the
                                              // bytes of the record being assembled
  std::uint16_t record_offsets[kMaxRecords];  // data-file offset of each record's kind byte
  std::uint16_t record_count;                 // records registered in the current form
  std::uint8_t has_text_field;                // the form has an input record of subtype 't'
  std::uint8_t data_file_full;                // the form reached the data file's size
                                              // limit: the rest of it is dropped
  std::uint16_t record_start;                 // data-file offset of the record being assembled
  unsigned char record_buffer[kRecordSize];   // the record being assembled
  unsigned char data_buffer[kDataBufferSize]; // data file bytes not yet written to it
  std::size_t data_buffered;                  // bytes waiting in data_buffer
};
extern FormFileState form_file;

// Puts the write state back as at start-up: no form being written, no record, nothing
// buffered; a data file left open by a run that ended in the middle is closed unwritten.
// The form directory (set_form_dir) stays.
void reset_form_files();

// Writes the form files into `dir` ("" is the current directory) from now on. Returns 0, or
// -1 when the directory name is too long (nothing changes then).
int set_form_dir(const char* dir);

// The one name of the form files, for the scanner that writes them and the dialogue that reads
// them: the form directory, "tmp_d" (data) or "tmp_i" (index), the form letter ('A' for form
// 1) and ".$$$". `which` is 'd' or 'i'.
inline constexpr std::size_t kFormFilePathSize = kFormDirSize + sizeof "tmp_dA.$$$";
void form_file_name(char which, int form_number, char (&name)[kFormFilePathSize]);

// Clears has_text_field and creates the data file of form `form_number` (1 is 'A'). Ends the
// program with exit code 255 when the file cannot be created.
void open_form_files(int form_number);
// Ends the data file with its final 0 byte and closes it; creates the index file and fills it
// when every_form or has_text_field is set. Leaves record_count and data_pos at 0. Ends the
// program with exit code 255 when either file cannot be created or was not written whole.
void close_form_files(int form_number);
// Puts what has been written of the data file on disk (before the program ends in a tag).
void flush_data_file();

// Text runs. data_has_room tells whether `n` more bytes fit before the final 0 byte; when they
// do not, the form is full from then on. data_put writes one byte the caller made room for;
// data_write writes as many of `n` bytes as fit.
bool data_has_room(std::size_t n);
void flush_data_buffer();
inline void data_put(unsigned char c) {
  if (form_file.data_buffered == sizeof form_file.data_buffer) flush_data_buffer();
  form_file.data_buffer[form_file.data_buffered++] = c;
  ++form_file.data_pos;
}
void data_write(const unsigned char* bytes, std::size_t n);
// Registers and writes a break record right after the 0 byte that precedes it; writes nothing
// when the offset table is full (the caller has made room for the 0 and the five bytes).
void write_break_record();

// The record being assembled in record_buffer, from its kind byte at data_pos on.
// begin_record starts it; record_length is the bytes placed so far; record_has_room tells
// whether `n` more fit in the buffer; place_record_byte places one byte the caller made room
// for; cut_record_to shortens it to `len` bytes (the caller rearranged the buffer);
// commit_record writes and registers it, or drops it when the offset table or the data file
// is full (false then); drop_record undoes it: nothing of it is written.
// (The byte-by-byte ones are inline: an attribute value costs a few instructions a byte.)
void begin_record();
// While a record is assembled data_pos runs ahead of the file by the bytes placed; the 16-bit
// difference is their count even when data_pos has passed 0xFFFF (such a record never fits).
inline std::size_t record_length() { return static_cast<std::uint16_t>(form_file.data_pos - form_file.record_start); }
inline bool record_has_room(std::size_t n) { return record_length() + n <= kRecordSize; }
inline void place_record_byte(unsigned char c) {
  std::size_t len = record_length();
  if (len >= kRecordSize) return;  // callers check the room; the buffer is never passed
  form_file.record_buffer[len] = c;
  ++form_file.data_pos;
}
void cut_record_to(std::size_t len);
bool commit_record();
void drop_record();

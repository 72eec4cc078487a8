// The pair of form files of the form being written (common/form_format.h): the data file
// tmp_dX.$$$ and the index file tmp_iX.$$$. Owns the write state (form_file: the record being
// assembled, the write buffers) and the form directory; writes both files in order, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/form_format.h"
#include "common/limits.h"

// Bytes of the data file, and of the index file, collected before they go to it in one write.
inline constexpr std::size_t kDataBufferSize = 8192;
inline constexpr std::size_t kIndexBufferSize = 512 * kIndexEntrySize;

// The write state of the form being written.
struct FormFileState {
  std::FILE* data_file;               // data file of the form being written, or nullptr
  std::FILE* index_file;              // its index file
  std::uint64_t data_pos;             // bytes of the data file so far (written or buffered)
  std::uint64_t record_count;         // records written in the current form
  std::uint8_t has_text_field;        // the form has an input record of subtype 't'
  bool record_open;                   // a record is being assembled in `record`
  bool string_open;                   // its last string has no 0 yet
  std::size_t string_start;           // where the open string's bytes begin in `record`
  std::vector<unsigned char> record;  // the record being assembled, head first
  unsigned char data_buffer[kDataBufferSize];    // data file bytes not yet written to it
  std::size_t data_buffered;                     // bytes waiting in data_buffer
  unsigned char index_buffer[kIndexBufferSize];  // index entries not yet written
  std::size_t index_buffered;                    // bytes waiting in index_buffer
};
extern FormFileState form_file;
// A second write state that flush_form_files puts on disk too: the one that is not in hand
// while a form and the pair of foreign controls are both open (scanner/foreign_controls).
extern FormFileState* form_file_companion;

// Puts the write state back as at start-up: no form being written, no record, nothing
// buffered; files left open by a run that ended in the middle are closed unwritten. The form
// directory (set_form_dir) stays.
void reset_form_files();

// Writes the form files into `dir` ("" is the current directory) from now on.
void set_form_dir(const char* dir);
// The name of form `form_number`'s data file ('d') or index file ('i') in the form directory.
std::string form_file_name(char which, int form_number);

// Clears has_text_field and creates the pair of form `form_number`, the data file beginning
// with its signature. Ends the program (ExitCode::kFailure) when a file cannot be created.
void open_form_files(int form_number);
// Ends the data file with its final 0 byte and closes both files; the index keeps its entries
// only when every_form or has_text_field is set, else it is left empty. Ends the program
// (ExitCode::kFailure) when either file was not written whole. (A record held for its label is
// ended by the text-run writer before.)
void close_form_files(int form_number);
// Puts what has been written of both files on disk (before the program ends in a form): the
// data file as far as it was written, the index with the records in it; the same for the
// companion's.
void flush_form_files();

// Text runs: data_put writes one byte, data_write `n` bytes, into the data file.
void flush_data_buffer();
inline void data_put(unsigned char c) {
  if (form_file.data_buffered == sizeof form_file.data_buffer) flush_data_buffer();
  form_file.data_buffer[form_file.data_buffered++] = c;
  ++form_file.data_pos;
}
void data_write(const unsigned char* bytes, std::size_t n);
// Writes a break record and enters it in the index, right after the 0 byte that precedes it.
void write_break_record();

// The record being assembled. begin_record starts it with its head (flags and length 0);
// record_add_flags sets flag bits; open_string begins a string with its tag, put_string_byte
// and put_string_bytes add to it (a 0 byte is dropped: no string holds one; a string longer
// than kMaxString ends the program with its message), close_string ends it with its 0 (a
// record longer than kMaxRecord then ends the program); record_has_string tells whether a
// complete string of `tag` is in it; commit_record writes it and enters it in the index;
// drop_record forgets it: nothing of it is written.
void begin_record(unsigned char kind, unsigned char subtype);
void record_add_flags(std::uint32_t flags);
void open_string(unsigned char tag);
[[noreturn]] void string_too_long();
inline void put_string_byte(unsigned char c) {
  if (c == 0) return;
  if (form_file.record.size() - form_file.string_start >= kMaxString) string_too_long();
  form_file.record.push_back(c);
}
void put_string_bytes(const unsigned char* bytes, std::size_t n);
void close_string();
bool record_has_string(unsigned char tag);
// The first complete string of `tag` in the record into `text`; false when it has none.
bool record_string(unsigned char tag, std::string* text);
void commit_record();
void drop_record();

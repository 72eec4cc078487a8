// The form being played, read front to back from its two form files (common/form_format.h):
// the bytes of its text runs, the heads of its records and their tagged strings, the index one
// offset per record. Owns the open files and the read position (record_reader).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The head of the record being read.
struct RecordHead {
  std::uint8_t kind;     // kKindFormHeader ... kKindOption
  std::uint8_t subtype;  // the method letter, an input's type letter, or 0
  std::uint32_t flags;   // kFlagChecked ...
  std::uint32_t length;  // bytes of its strings
};

// The open form and where its reading stands.
struct RecordReader {
  std::FILE* replay_data_file;   // the form data file being played (binary read), or nullptr
  std::FILE* replay_index_file;  // its index file
  std::uint64_t replay_pos;      // offset of the next data byte to be read
  std::uint64_t record_end;      // offset right after the strings of the record being read
  bool offset_held;              // the next index entry has been read ahead into held_offset
  bool index_ended;              // the index has no further entry
  std::uint64_t held_offset;     // that entry
  bool utf8;                     // the open pair's strings and text are UTF-8 (else Shift-JIS)
};
extern RecordReader record_reader;

// Puts the reader back as at start-up: files left open by a run that ended in the middle are
// closed.
void reset_record_reader();

// Opens form `form_number`'s data file, then its index file. Returns 0 (the data file read up
// to its first record's 0), or -1 (both closed again) when the index file is empty. Ends the
// program when either cannot be opened ("can't open.tmp file") or the data file is of another
// layout ("File Read Error?").
int open_replay_files(int form_number);
void close_replay_files();
// Opens the page's pair of foreign controls (common/form_format.h) the same way; false, with
// nothing open, when the page has none.
bool open_foreign_controls();
bool foreign_controls_exist();

// The id of form `form_number`, from its header record; "" when it has none.
std::string form_id_of(int form_number);

// The offset of the next record, taken from the index; false after the last record.
bool take_next_record_offset(std::uint64_t* offset);

// The next data byte (0 to 255), or -1 at the end of the file; replay_pos counts it.
int read_data_byte();

// Reads the head of the record at the read position; false when the data file ends inside it.
bool read_record_head(RecordHead* head);

// Reads the next string of the current record into `text`, whole, and returns its tag; 0 when
// the record has no string left. Ends the program ("File Read Error?") when a string runs past
// its record or the data file.
unsigned char read_record_string(std::string& text);

// Passes over the rest of the current record (the strings its handler did not read).
void skip_record_rest();

// A place in the form's files, to read the records after it ahead and come back to it.
struct ReplayMark {
  RecordReader reader;  // the read state there (the same open files)
  long index_offset;    // where the index file is read next
};
ReplayMark mark_replay();
// Puts the reader back at `mark`, as if nothing had been read since.
void return_to_mark(const ReplayMark& mark);

// Passes over the text and the strings before the next record, unread, and reads that
// record's head; false at the end of the form data. Its strings are read as the handlers read
// them.
bool skip_to_next_record(RecordHead* head);

// Form playback: plays one form's files (tmp_dX.$$$ and tmp_iX.$$$, X the form letter) on the
// console, record by record, and hands the collected field table to the submission menu.
// Owns the replay state (replay) and the two open form files; also the readers every handler uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/limits.h"
#include "common/record_format.h"

// What play_next_record and play_form_records give beside 0 and the navigation keys, which
// they pass up unchanged: one byte that no key has.
enum class FormEnd : std::uint8_t {
  kDataEnd = 255,   // play_next_record: the form data is exhausted
  kComplete = 255,  // play_form_records: every record is played and the form is ready for
                    // the submission menu
};
inline constexpr std::uint8_t kFormDataEnd = static_cast<std::uint8_t>(FormEnd::kDataEnd);
inline constexpr std::uint8_t kFormComplete = static_cast<std::uint8_t>(FormEnd::kComplete);

// The form's named submit buttons in page order, each pair once, kept by remember_submit:
// when there are two or more, the end of the form asks which one to press. Emptied at the
// start of a form.
struct SubmitButtons {
  std::size_t count;                         // buttons kept, at most kMaxGroupItems
  char names[kMaxGroupItems][kSubmitSize];   // name of button k, never empty
  char values[kMaxGroupItems][kSubmitSize];  // its value, cut as submit_value is
};
// The form being played.
struct ReplayState {
  std::FILE* replay_data_file;     // the form data file being played (binary read)
  std::FILE* replay_index_file;    // its index file (binary read)
  std::uint16_t replay_pos;        // offset of the next data byte to be read
  char submit_name[kSubmitSize];   // the form's last named submit button: name, or empty
  char submit_value[kSubmitSize];  // and its value
  SubmitButtons submit_buttons;    // every named submit button of the form
  std::uint8_t form_method;        // 0 GET, 1 POST: from the form header
  std::uint8_t form_skipped;       // 1 when the last play_form skipped an empty form
};
extern ReplayState replay;

// Puts the replay back as at start-up: form files left open by a run that ended in the middle
// are closed, nothing is read ahead of the index, every field is empty.
void reset_replay_state();

// Plays form `form_number` (1 for the first). Returns 0 when the user chose the next form in
// the submission menu, 'f' for a skipped form or the f key, 'b' for the b key, 27 for ESC.
std::uint8_t play_form(int form_number);

// Everything of play_form but the submission menu: returns kFormComplete when the form was
// played to its end (the field table then holds the whole request, the submit pair last),
// else 'f' for a skipped form or the navigation key that left it. Both files are closed.
std::uint8_t play_form_records(int form_number);

// Opens the form's data file, then its index file. Returns 0, or -1 (both closed again) when
// the index file is empty. Ends the program when either cannot be opened.
int open_replay_files(int form_number);
void close_replay_files();

// Shows the text before the next record and runs that record's handler. Returns its result
// (0 or a navigation key), 0 after an unknown kind, kFormDataEnd at the end of the data.
std::uint8_t play_next_record();

// Shows the data up to the next record: 0 when it is reached, -1 when the data ended first.
int replay_text();

// Reads one string of the current record into `buffer` (kTextSize bytes), keeping its first
// 79 bytes. Returns the string's whole length. Ends the program when the data file ends
// inside the string ("File Read Error?").
std::size_t read_record_string(char* buffer);

// True when the current record has no byte left: the next byte is the next record's kind
// byte (its offset from the index) or the data file has ended.
bool at_record_end();

// A place in the form's files, to read the records after it ahead and come back to it.
struct ReplayMark {
  long data_offset;          // where the data file is read next
  long index_offset;         // where the index file is read next
  std::uint16_t replay_pos;  // replay_pos there
  std::uint8_t index_held;   // 1 when the index word after it was read already
  std::uint16_t index_word;  // that word
};
ReplayMark mark_replay();
void return_to_mark(const ReplayMark& mark);

// Passes over the text before the next record, unshown, and reads its three header bytes;
// false at the end of the form data. Its strings are read as the handlers read them.
bool skip_to_next_record(std::uint8_t header[3]);

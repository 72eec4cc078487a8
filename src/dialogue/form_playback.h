// Form playback: plays one form's files on the console, record by record (read through
// dialogue/record_reader), and hands the collected field table to the submission menu.
// Owns the replay state (replay).
#pragma once

#include <cstdint>
#include <string>

// What play_next_record and play_form_records give beside 0 and the navigation keys, which
// they pass up unchanged: one byte that no key has.
enum class FormEnd : std::uint8_t {
  kDataEnd = 255,   // play_next_record: the form data is exhausted
  kComplete = 255,  // play_form_records: every record is played and the form is ready for
                    // the submission menu
};
inline constexpr std::uint8_t kFormDataEnd = static_cast<std::uint8_t>(FormEnd::kDataEnd);
inline constexpr std::uint8_t kFormComplete = static_cast<std::uint8_t>(FormEnd::kComplete);

// The form being played.
struct ReplayState {
  std::uint8_t form_skipped;  // 1 when the last play_form skipped an empty form
  std::string owner_id;       // the id by which fields outside the form name it: its own,
                              // unless an earlier form has that id too ("" for none)
};
extern ReplayState replay;

// Puts the replay back as at start-up: form files left open by a run that ended in the middle
// are closed, the submit buttons forgotten.
void reset_replay_state();

// Plays form `form_number` (1 for the first). Returns 0 when the user chose the next form in
// the submission menu, kMenuAnswered when the form was sent, 'f' for a skipped form or the f
// key, 'b' for the b key, 27 for ESC.
std::uint8_t play_form(int form_number);

// Everything of play_form but the submission menu: returns kFormComplete when the form was
// played to its end (the field table then holds the whole request, each pair where its
// control stands), else 'f' for a skipped form or the navigation key that left it. Both
// files are closed.
std::uint8_t play_form_records(int form_number);

// Shows the text before the next record and runs that record's handler; what the handler did
// not read of the record is passed over. Returns its result (0 or a navigation key), 0 after
// a record of an unknown kind, kFormDataEnd at the end of the data.
std::uint8_t play_next_record();

// Shows the data up to the next record: 0 when it is reached, -1 when the data ended first.
int replay_text();

// Form playback: plays one form's files on the console, record by record (read through
// dialogue/record_reader), and hands the collected field table to the submission menu.
// Owns the replay state (replay).
#pragma once

#include <cstdint>
#include <string>

#include "common/step.h"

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

// Plays form `form_number` (1 for the first). Returns kGoOn when the user chose the next form
// in the submission menu, kAnswered when the form was sent, kForward for a skipped form, or
// the navigation step that left it.
Step play_form(int form_number);

// Everything of play_form but the submission menu: returns kFormDone when the form was played
// to its end (the field table then holds the whole request, each pair where its control
// stands), else kForward for a skipped form or the navigation step that left it. Both files
// are closed.
Step play_form_records(int form_number);

// Shows the text before the next record and runs that record's handler; what the handler did
// not read of the record is passed over. Returns its step (kGoOn or a navigation step), kGoOn
// after a record of an unknown kind, kDataEnd at the end of the data.
Step play_next_record();

// Shows the data up to the next record: 0 when it is reached, -1 when the data ended first.
int replay_text();

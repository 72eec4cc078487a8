// Controls that belong to another form than the one they stand in, by a form attribute that
// names another form's id, or that stand in no form: written to the page's pair of foreign
// controls (tmp_d0.$$$, tmp_i0.$$$, common/form_format.h), each after an owner record. Owns
// foreign (which form is being written, and the write state of the file not in hand).
#pragma once

#include <string>

#include "scanner/form_files.h"
#include "scanner/text_runs.h"

struct ForeignState {
  bool in_form;             // a form is being written
  std::string form_id;      // its id attribute ("" for none)
  bool active;              // the pair of foreign controls is in form_file now
  bool created;             // the pair has been created in this scan
  FormFileState other;      // the write state not in form_file: the form's or the pair's
  TextRunState other_text;  // the text-run writer's state that goes with it
};
extern ForeignState foreign;

// Forgets what an earlier scan left: closes the pair unwritten. Touches no file: the program
// resets its state before it knows the directory is its own.
void reset_foreign_controls();

// At a scan's start: removes the pair's files of an earlier run, so that the dialogue never
// plays them.
void remove_earlier_foreign_controls();

// At a form's start (its header record assembled, its id read) and at its end.
void begin_form_controls();
void end_form_controls();

// Whose the control record being assembled is (its attributes read): kThisForm when it has no
// form attribute, or one naming the form it stands in; kForeign when that names another form,
// or it stands in no form: the pair is taken in hand (created the first time) and the owner
// record written before the control; kNoForm for a control outside a form without one (the
// record is dropped).
enum class ControlOwner { kThisForm, kForeign, kNoForm };
ControlOwner place_control_record();

// Ends a foreign control (the label it waits for too) and gives the form, or nothing, back.
void end_foreign_control();

// At the end of the scan: writes the pair whole, when the page had one.
void close_foreign_controls();

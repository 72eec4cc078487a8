#include "scanner/foreign_controls.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "common/form_format.h"
#include "scanner/form_scan.h"

ForeignState foreign = {false, "", false, false, {}, {0, 0, kLabelNone}};

namespace {

// Puts the other write state in hand: the pair's for the form's, or back.
void swap_write_state() {
  std::swap(form_file, foreign.other);
  std::swap(text_run, foreign.other_text);
  foreign.active = !foreign.active;
}

void put_string(unsigned char tag, const std::string& text) {
  open_string(tag);
  put_string_bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  close_string();
}

// Writes the owner record of the control assembled in form_file.record, which waits aside and
// then goes on being assembled after it. Every record follows a 0 byte.
void write_owner_record(const std::string& owner) {
  std::vector<unsigned char> control;
  control.swap(form_file.record);
  put_text_char(0);
  begin_record(kKindOwner, 0);
  put_string(kStringOwner, owner);
  put_string(kStringFormsBefore, std::to_string(form_count));
  commit_record();
  put_text_char(0);
  form_file.record.swap(control);
  form_file.record_open = true;
  form_file.string_open = false;
}

}  // namespace

void reset_foreign_controls() {
  form_file_companion = &foreign.other;
  if (foreign.active) swap_write_state();
  if (foreign.other.data_file) std::fclose(foreign.other.data_file);
  if (foreign.other.index_file) std::fclose(foreign.other.index_file);
  foreign.other.data_file = foreign.other.index_file = nullptr;
  foreign.other.record.clear();
  foreign.other.record_open = foreign.other.string_open = false;
  foreign.other.data_buffered = foreign.other.index_buffered = 0;
  foreign.other_text = {0, 0, kLabelNone};
  foreign.in_form = foreign.created = false;
  foreign.form_id.clear();
}

void remove_earlier_foreign_controls() {
  std::remove(form_file_name('d', kForeignControls).c_str());
  std::remove(form_file_name('i', kForeignControls).c_str());
}

void begin_form_controls() {
  foreign.in_form = true;
  foreign.form_id.clear();
  record_string(kStringId, &foreign.form_id);
}

void end_form_controls() {
  foreign.in_form = false;
  foreign.form_id.clear();
}

// The pair is taken in hand for a control of another form, and for its options.
void take_foreign_pair() {
  if (foreign.active) return;
  swap_write_state();
  if (!foreign.created) {
    open_form_files(kForeignControls);
    foreign.created = true;
  }
}

// A form attribute without a value names no form: such a control belongs to none. Outside a
// form the record is assembled where no file is open: the 0 byte that ended the text run
// before it has nowhere to go and is forgotten with it.
ControlOwner place_control_record() {
  std::string owner;
  const bool named = record_string(kStringOwner, &owner);
  if (!foreign.in_form && !named) {
    drop_record();
    form_file.data_buffered = 0;
    form_file.data_pos = 0;
    return ControlOwner::kNoForm;
  }
  if (foreign.in_form && (!named || (!owner.empty() && owner == foreign.form_id)))
    return ControlOwner::kThisForm;
  std::vector<unsigned char> control;
  control.swap(form_file.record);
  form_file.record_open = false;  // the form's (or no file's): its record goes to the pair
  if (!foreign.in_form) form_file.data_buffered = form_file.data_pos = 0;
  take_foreign_pair();
  form_file.record.swap(control);
  write_owner_record(owner);
  return ControlOwner::kForeign;
}

void end_foreign_control() {
  if (!foreign.active) return;
  end_label();
  swap_write_state();
}

void close_foreign_controls() {
  if (!foreign.created) return;
  take_foreign_pair();
  end_label();
  form_file.has_text_field = 1;  // the pair keeps its index, whatever its controls
  close_form_files(kForeignControls);
  swap_write_state();
  foreign.created = false;
}

// The submit buttons of the form being played: the last named one, and every named one in
// page order, kept as their records are read; at the end of the form the pair of the button
// pressed goes into field_table. Owns submit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SubmitButton {
  std::string name;   // never empty
  std::string value;  // its value, whole
};

struct SubmitState {
  std::string submit_name;             // the form's last named submit button: name, or empty
  std::string submit_value;            // and its value
  std::vector<SubmitButton> buttons;   // every named button in page order, each pair once
};
extern SubmitState submit;

// Forgets the buttons: at the start of every form.
void reset_submit_state();

// Keeps a submit button of the form. One without a name sends nothing when pressed, as in a
// browser, and is passed over: it neither sends a pair nor takes the place of an earlier one.
void remember_submit_button(const std::string& name, const std::string& value);

// The submit pair ends the request: the button the user chose when the form has several
// named ones (asked as a radio group, the first chosen), else the last named one. Returns 0
// or the navigation key pressed at the choice.
std::uint8_t add_submit_pair();

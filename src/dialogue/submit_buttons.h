// The submit buttons of the form being played (input submit and image, button elements of a
// submit type), kept in page order as their records are read, each with the slot of its pair
// in field_table where it stands; at the end of the form the button pressed fills its slot.
// Owns submit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/step.h"

struct SubmitButton {
  std::string name;   // its name, maybe empty (a button without one sends nothing)
  std::string value;  // its value, whole
  std::string label;  // what the choice shows for it
  bool image;         // an image button: it sends NAME.x=0 and NAME.y=0 (x, y without a name)
  std::size_t slot;   // its first slot in field_table (an image button's second follows), or
                      // kNoSlot when it sends nothing
};

struct SubmitState {
  std::vector<SubmitButton> buttons;  // every submit button in page order, each pair once
                                      // (disabled ones left out)
  bool met_one;                       // a submit button, disabled or not, has been met
  bool default_disabled;              // the first one met is disabled: Enter presses none
};
extern SubmitState submit;

// Forgets the buttons: at the start of every form.
void reset_submit_state();

// Keeps a submit button of the form and the slots of its pair. A button that repeats one
// already kept (the same "Search" above and below a list) sends the same pair and is no
// second choice.
void remember_submit_button(const std::string& name, const std::string& value,
                            const std::string& label, bool image);

// A disabled submit button: it is never pressed, and when it is the form's first, Enter
// presses none.
void note_disabled_submit_button();

// Presses a button, as a browser's Enter presses the form's first: with several the user
// chooses among them (asked as a radio group of their labels, the first chosen). Its pair goes
// into its slot. When the first is disabled the enabled ones are asked with none chosen, and
// Enter alone presses none. Returns kGoOn or the navigation step taken at the choice.
Step add_submit_pair();

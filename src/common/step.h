// What a step of the dialogue comes to (a prompt, a record's handler, a form, the submission
// menu): one value that travels up unchanged from the prompt to the walk over the forms.
// Owns nothing.
#pragma once

#include <cstdint>

enum class Step : std::uint8_t {
  kGoOn,        // done: the dialogue goes on with what comes next
  kBack,        // 'b': back to the form before
  kForward,     // 'f', or a form skipped: on to the next form
  kEscape,      // ESC: the form is left for the next one
  kDataEnd,     // the form's data is over: its end is played next
  kFormDone,    // every record of the form is played: the request is whole, for the menu
  kAnswered,    // the submission menu sent the form: its answer stands in the response files
  kUtf8Chosen,  // UTF8 chosen at the kanji-code question of a converted page: it is scanned
                // again as it came, and the form played anew
};

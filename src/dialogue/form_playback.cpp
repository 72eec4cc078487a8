// Stand-in until the dialogue lands: every form is skipped.
#include "dialogue/form_playback.h"

std::uint8_t form_skipped = 0;

std::uint8_t play_form(int) {
  form_skipped = 1;
  return 'f';
}

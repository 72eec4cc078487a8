// Form playback: plays one form's files (tmp_dX.$$$, tmp_iX.$$$) on the console and hands
// its answers to the submission menu.
#pragma once

#include <cstdint>

// Plays form `form_number` (1 for the first). Returns 0 when the user chose the next form in
// the submission menu, 'f' for a skipped form or the f key, 'b' for the b key, 27 for ESC.
std::uint8_t play_form(int form_number);

// 1 when the last play_form skipped its form because its index file is empty, else 0.
extern std::uint8_t form_skipped;

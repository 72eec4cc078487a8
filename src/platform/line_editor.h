// The line editor of the prompts on a terminal: what each key does to the line (the current
// output line is its prompt), pastes, text areas, the answers typed before, the user's editor.
// Owns the line being edited while it is; reads keys and writes the terminal via the console.
#pragma once

#include <string>

#include "platform/console.h"

// Edits one line as `options` say, until Enter. Returns 0 with the text in `line`: in the
// system's code with `convert` (a text with a character Shift-JIS lacks is refused with a
// message and edited on), else in the terminal's own; or -1 when standard input ended.
int edit_line(std::string& line, const LineEditOptions& options, bool convert);

// The line editor of the prompts on a terminal: the keys that move the cursor and delete a
// character, a word or a line, the answers typed before, pasted text, text areas of several
// lines and the user's own editor for them. The prompt is the current output line; the text
// is edited in the terminal's code. Owns the state of the line being edited while it is;
// reads keys and writes the terminal through the console.
#pragma once

#include <string>

#include "platform/console.h"

// Edits one line as `options` say, until Enter. Returns 0 with the text in `line`: in the
// system's code with `convert` (a text with a character Shift-JIS lacks is refused with a
// message and edited on), else in the terminal's own; or -1 when standard input ended.
int edit_line(std::string& line, const LineEditOptions& options, bool convert);

// Draws the prompt and the text being edited as the terminal will show it: a row for each
// line, never wrapping, a long line scrolled sideways around the cursor ('<' '>'). Owns what
// it drew last, to draw over it; touches nothing: the caller writes the frames.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/line_buffer.h"

struct LineDisplay {
  std::string prompt;            // the prompt in the terminal's code: what stands before the text
  int prompt_columns;            // its width on the terminal
  bool echo;                     // false: nothing of the text is shown (a password)
  int columns;                   // the terminal's width
  int rows;                      // and height
  int cursor_row;                // the row the cursor stands on, counted from the first row drawn
  int cursor_column;             // and its column there
  std::vector<int> row_columns;  // the width of each row drawn last
  std::size_t top_line;          // the first line of the text drawn (when not all fit)
  std::size_t scroll;            // the offset from which the cursor's line is drawn
  bool drawn;         // a frame was drawn since the start (or since what was drawn was lost)
  bool prompt_shown;  // the prompt stands on the terminal's current row: it was written
                      // before the first frame
};

// Starts a display whose prompt stands on the terminal's current row already, the cursor
// right after it. A prompt too wide to leave room for the text beside it stays as the
// terminal wrapped it, and the text is drawn on the rows below it.
void display_start(LineDisplay* display, const std::string& prompt, int prompt_columns, bool echo,
                   int columns, int rows);

// A new size of the terminal, for the frames from now on. A terminal that got narrower wraps
// the rows drawn before anew, as most terminals do (tmux, VTE, kitty): the next frame starts
// where the first of them went.
void display_resize(LineDisplay* display, int columns, int rows);

// The bytes that draw the prompt and the text over what was drawn before, and leave the
// terminal's cursor where the text's cursor is. A text of more lines than the terminal has
// rows (but one) shows the rows around the cursor.
std::string display_frame(LineDisplay* display, const LineBuffer& line);

// The bytes that draw the text as it is sent, for the record: every line from its start,
// the terminal's cursor after the last.
std::string display_final_frame(LineDisplay* display, const LineBuffer& line);

// What was drawn is gone from where the display thought it stood (the program was stopped
// and continued, and the shell wrote its lines): the next frame starts on the current row.
void display_forget(LineDisplay* display);

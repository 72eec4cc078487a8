// The text being edited at a prompt and its cursor, changed a whole character at a time in the
// terminal's code and never grown past its limit. Owns the text; touches nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_width.h"

struct LineBuffer {
  std::string text;    // the text in the terminal's code; a text area's line breaks are LF
  std::size_t cursor;  // byte offset of the cursor: where a character begins, or the end
  TextCode code;       // the code of text
  std::size_t limit;   // the most bytes an insertion may grow text to
};

// Sets the text (the cursor at its end). A text longer than `limit` stays whole; it takes
// nothing more.
void line_reset(LineBuffer* line, TextCode code, std::size_t limit, std::string_view text);
void line_replace(LineBuffer* line, std::string_view text);

// Inserts `bytes` at the cursor, whole characters as long as they fit under the limit, and
// moves the cursor after them. False when some did not fit.
bool line_insert(LineBuffer* line, std::string_view bytes);

// Cursor moves; false when the cursor cannot move so (at the start, the end, the first line).
bool line_left(LineBuffer* line);
bool line_right(LineBuffer* line);
void line_home(LineBuffer* line);  // to the start of the cursor's line (after a line break)
void line_end(LineBuffer* line);   // to the end of the cursor's line (before a line break)
// To the line above or below, at the column nearest to the cursor's, never past it.
bool line_up(LineBuffer* line);
bool line_down(LineBuffer* line);

// Deletions; false when there was nothing to delete.
bool line_delete_before(LineBuffer* line);  // the character before the cursor
bool line_delete_at(LineBuffer* line);      // the character under the cursor
// From the start of the cursor's line to the cursor.
bool line_kill_to_start(LineBuffer* line);
// From the cursor to the end of its line; at the end of a line, its line break.
bool line_kill_to_end(LineBuffer* line);
// The word before the cursor and the blanks between it and the cursor.
bool line_delete_word_before(LineBuffer* line);

// Where the cursor's line begins and ends (byte offsets; the end is before its line break).
std::size_t line_start_of(const LineBuffer& line, std::size_t pos);
std::size_t line_end_of(const LineBuffer& line, std::size_t pos);

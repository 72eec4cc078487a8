/*
 * Moves and edits work on byte offsets into one string, with char_end and char_start_before
 * finding the character borders in the line's code. The cursor has to stay on such a border, or a
 * deletion would split a character. Line ends are searched for around an offset each time, so no
 * table of lines has to be kept in step with the edits. line_up and line_down turn the cursor into
 * a display column and that column back into an offset in the neighbouring line.
 */
#include "platform/line_buffer.h"

namespace {

std::string_view char_at(const LineBuffer& line, std::size_t pos) {
  return std::string_view(line.text).substr(pos, char_end(line.code, line.text, pos) - pos);
}

std::size_t before(const LineBuffer& line, std::size_t pos) {
  return char_start_before(line.code, line.text, pos);
}

// A blank between words: space, tab, line break, and the ideographic space.
bool is_blank(const LineBuffer& line, std::string_view ch) {
  if (ch == " " || ch == "\t" || ch == "\n") return true;
  return line.code == TextCode::kUtf8 ? ch == "\xE3\x80\x80" : ch == "\x81\x40";
}

// The offset in the line that begins at `start` where the column `column` is reached, never
// past it.
std::size_t at_column(const LineBuffer& line, std::size_t start, int column) {
  std::size_t end = line_end_of(line, start);
  std::size_t pos = start;
  int at = 0;
  while (pos < end) {
    std::size_t next = char_end(line.code, line.text, pos);
    int w = char_columns(line.code, std::string_view(line.text).substr(pos, next - pos));
    // A wide character is not entered halfway: for column 3 in a line of two-column characters,
    // the loop stops at column 2, after the first one.
    if (at + w > column) break;
    at += w;
    pos = next;
  }
  return pos;
}

int column_of(const LineBuffer& line, std::size_t pos) {
  std::size_t start = line_start_of(line, pos);
  return text_columns(line.code, std::string_view(line.text).substr(start, pos - start));
}

}  // namespace

void line_reset(LineBuffer* line, TextCode code, std::size_t limit, std::string_view text) {
  line->code = code;
  line->limit = limit;
  line_replace(line, text);
}

void line_replace(LineBuffer* line, std::string_view text) {
  line->text.assign(text);
  line->cursor = line->text.size();
}

bool line_insert(LineBuffer* line, std::string_view bytes) {
  std::size_t fits = 0;  // the bytes of the whole characters that fit
  // A text already over the limit gives no room; the plain difference would wrap.
  std::size_t room = line->text.size() < line->limit ? line->limit - line->text.size() : 0;
  while (fits < bytes.size()) {
    std::size_t next = char_end(line->code, bytes, fits);
    // next counts from the start of bytes, so it is the whole size inserted so far: with 5 bytes
    // of text and a limit of 8, room is 3 and one of two three-byte characters goes in.
    if (next > room) break;
    fits = next;
  }
  line->text.insert(line->cursor, bytes.substr(0, fits));
  line->cursor += fits;
  return fits == bytes.size();
}

bool line_left(LineBuffer* line) {
  if (line->cursor == 0) return false;
  line->cursor = before(*line, line->cursor);
  return true;
}

bool line_right(LineBuffer* line) {
  if (line->cursor >= line->text.size()) return false;
  line->cursor = char_end(line->code, line->text, line->cursor);
  return true;
}

std::size_t line_start_of(const LineBuffer& line, std::size_t pos) {
  // The search begins before pos, so an offset on a line feed belongs to the line which that feed
  // ends. At 0, pos - 1 would wrap.
  std::size_t nl = pos == 0 ? std::string::npos : line.text.rfind('\n', pos - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

std::size_t line_end_of(const LineBuffer& line, std::size_t pos) {
  std::size_t nl = line.text.find('\n', pos);
  return nl == std::string::npos ? line.text.size() : nl;
}

void line_home(LineBuffer* line) { line->cursor = line_start_of(*line, line->cursor); }
void line_end(LineBuffer* line) { line->cursor = line_end_of(*line, line->cursor); }

bool line_up(LineBuffer* line) {
  std::size_t start = line_start_of(*line, line->cursor);
  if (start == 0) return false;
  int column = column_of(*line, line->cursor);
  // start - 1 is the line feed that ends the line above, so its line start is that line's.
  line->cursor = at_column(*line, line_start_of(*line, start - 1), column);
  return true;
}

bool line_down(LineBuffer* line) {
  std::size_t end = line_end_of(*line, line->cursor);
  // An end short of the text's end is a line feed, so end + 1 begins a line, which may be empty.
  if (end == line->text.size()) return false;
  int column = column_of(*line, line->cursor);
  line->cursor = at_column(*line, end + 1, column);
  return true;
}

bool line_delete_before(LineBuffer* line) {
  if (line->cursor == 0) return false;
  std::size_t start = before(*line, line->cursor);
  line->text.erase(start, line->cursor - start);
  line->cursor = start;
  return true;
}

bool line_delete_at(LineBuffer* line) {
  if (line->cursor >= line->text.size()) return false;
  line->text.erase(line->cursor, char_end(line->code, line->text, line->cursor) - line->cursor);
  return true;
}

bool line_kill_to_start(LineBuffer* line) {
  std::size_t start = line_start_of(*line, line->cursor);
  if (start == line->cursor) return false;
  line->text.erase(start, line->cursor - start);
  line->cursor = start;
  return true;
}

bool line_kill_to_end(LineBuffer* line) {
  std::size_t end = line_end_of(*line, line->cursor);
  if (end == line->cursor) return line_delete_at(line);  // the line break, if there is one
  line->text.erase(line->cursor, end - line->cursor);
  return true;
}

bool line_delete_word_before(LineBuffer* line) {
  std::size_t start = line->cursor;
  // Blanks go first, then the word: "one two  " loses its two last spaces and "two", and keeps
  // "one ". A line break counts as a blank, so at the start of a line this reaches into the line
  // above.
  while (start > 0 && is_blank(*line, char_at(*line, before(*line, start))))
    start = before(*line, start);
  while (start > 0 && !is_blank(*line, char_at(*line, before(*line, start))))
    start = before(*line, start);
  if (start == line->cursor) return false;
  line->text.erase(start, line->cursor - start);
  line->cursor = start;
  return true;
}

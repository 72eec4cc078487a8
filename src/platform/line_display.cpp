#include "platform/line_display.h"

#include <string_view>

namespace {

// The fewest columns left for the text beside the prompt; with fewer the prompt is not drawn
// again (it still stands where it was first written, unless the terminal lost it).
constexpr int kMinTextColumns = 8;
// The marks of a line that goes on beyond what is drawn of it.
constexpr char kMoreLeft = '<';
constexpr char kMoreRight = '>';

// Cursor movements: `n` rows up, `n` columns right.
void move_up(std::string& out, int n) {
  if (n > 0) out += "\x1b[" + std::to_string(n) + "A";
}
void move_right(std::string& out, int n) {
  if (n > 0) out += "\x1b[" + std::to_string(n) + "C";
}

int width_of(const LineBuffer& line, std::size_t from, std::size_t to) {
  return text_columns(line.code, std::string_view(line.text).substr(from, to - from));
}

std::size_t next_char(const LineBuffer& line, std::size_t pos) {
  return char_end(line.code, line.text, pos);
}

int char_width(const LineBuffer& line, std::size_t pos) {
  return char_columns(line.code,
                      std::string_view(line.text).substr(pos, next_char(line, pos) - pos));
}

// What one row shows of the line [start, end) from `from`: the bytes, the offset where what is
// shown ends, and the column (within the row's text) that the offset `cursor` has.
struct RowView {
  std::string shown;
  std::size_t shown_end;
  int cursor_column;
  int columns;  // the width of what is shown, the marks included
};

RowView view_row(const LineBuffer& line, std::size_t start, std::size_t end, std::size_t from,
                 int room, std::size_t cursor) {
  RowView view = {"", from, -1, 0};
  int used = 0;
  if (from > start) {
    view.shown += kMoreLeft;
    used = 1;
  }
  std::size_t pos = from;
  while (pos < end) {
    std::size_t next = next_char(line, pos);
    int w = char_width(line, pos);
    // The last column of the room is for '>' unless this character ends the line.
    int needs = next < end ? w + 1 : w;
    if (used + needs > room) break;
    if (pos == cursor) view.cursor_column = used;
    append_shown_char(line.code, std::string_view(line.text).substr(pos, next - pos), view.shown);
    used += w;
    pos = next;
  }
  view.shown_end = pos;
  if (pos == cursor && pos == end) view.cursor_column = used;
  if (pos < end) {
    view.shown += kMoreRight;
    ++used;
  }
  view.columns = used;
  return view;
}

// Where the cursor's line [start, end) is drawn from: where it was drawn from before while the
// cursor is seen there; else so that the cursor comes in near the edge it went out at.
std::size_t scroll_for(const LineBuffer& line, std::size_t start, std::size_t end, int room,
                       std::size_t previous) {
  const std::size_t cursor = line.cursor;
  if (width_of(line, start, end) <= room) return start;
  if (previous < start || previous > end) previous = start;  // drawn so for another line
  if (cursor >= previous && view_row(line, start, end, previous, room, cursor).cursor_column >= 0)
    return previous;
  std::size_t from = cursor;
  if (cursor < previous) {
    // Out at the left: a third of the row for what stands before the cursor.
    for (int left = 0; from > start;) {
      std::size_t back = char_start_before(line.code, line.text, from);
      left += char_width(line, back);
      if (left > room / 3) break;
      from = back;
    }
    return from;
  }
  // Out at the right: the cursor on the last columns, what comes before it to its left, after
  // the '<' mark.
  int need = 1 + (cursor < end ? char_width(line, cursor) : 0) +
             (cursor < end && next_char(line, cursor) < end ? 1 : 0);
  while (from > start) {
    std::size_t back = char_start_before(line.code, line.text, from);
    int w = char_width(line, back);
    if (need + w > room) break;
    need += w;
    from = back;
  }
  return from;
}

// The bytes of the rows of lines [first, last) from the start of the first row, and the row
// and column of the cursor (row -1 when it is on none of them).
struct Rows {
  std::string bytes;
  int count;
  int cursor_row;
  int cursor_column;
  std::vector<int> widths;  // of each row
};

bool prompt_fits(const LineDisplay& display) {
  return display.prompt_columns + kMinTextColumns <= display.columns - 1;
}

Rows draw_rows(LineDisplay* display, const LineBuffer& line, std::size_t first_line,
               std::size_t max_rows, bool scroll_cursor_line) {
  Rows rows = {"", 0, -1, 0, {}};
  const bool prompt_drawn = prompt_fits(*display);
  std::size_t start = 0;
  for (std::size_t i = 0; i < first_line; ++i) start = line_end_of(line, start) + 1;
  for (std::size_t i = first_line; static_cast<std::size_t>(rows.count) < max_rows; ++i) {
    std::size_t end = line_end_of(line, start);
    if (rows.count > 0) rows.bytes += "\r\n";
    int prefix = 0;
    if (i == 0 && prompt_drawn) {
      rows.bytes += display->prompt;
      prefix = display->prompt_columns;
    }
    const bool has_cursor = line.cursor >= start && line.cursor <= end;
    int column = 0;  // the cursor's, within the row's text
    int width = prefix;
    if (display->echo) {
      int room = display->columns - 1 - prefix;
      std::size_t from = start;
      if (has_cursor && scroll_cursor_line)
        from = display->scroll = scroll_for(line, start, end, room, display->scroll);
      RowView view =
          view_row(line, start, end, from, room, has_cursor ? line.cursor : std::string::npos);
      rows.bytes += view.shown;
      width += view.columns;
      // A character too wide for the whole row: the cursor where the row's text begins.
      column = view.cursor_column >= 0 ? view.cursor_column : from > start ? 1 : 0;
    }
    if (has_cursor) {
      rows.cursor_row = rows.count;
      rows.cursor_column = prefix + column;
    }
    rows.widths.push_back(width);
    ++rows.count;
    if (end == line.text.size()) break;
    start = end + 1;
  }
  return rows;
}

// Which line of the text the cursor is on, and how many lines it has.
std::size_t line_number(const LineBuffer& line, std::size_t pos) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < pos; ++i)
    if (line.text[i] == '\n') ++n;
  return n;
}

// Back to the start of the first row drawn, and everything below it cleared. Before the first
// frame a prompt too wide to be drawn again beside the text is left as it stands (written
// again when it was lost), and the rows begin below it.
std::string go_to_top(LineDisplay* display) {
  std::string out;
  if (!display->drawn && !prompt_fits(*display)) {
    if (!display->prompt_shown) out += "\r\x1b[J" + display->prompt;
    out += "\r\n";
    display->cursor_row = 0;
  }
  display->drawn = true;
  move_up(out, display->cursor_row);
  out += "\r\x1b[J";
  return out;
}

}  // namespace

void display_start(LineDisplay* display, const std::string& prompt, int prompt_columns, bool echo,
                   int columns, int rows) {
  display->prompt = prompt;
  display->prompt_columns = prompt_columns;
  display->echo = echo;
  display->cursor_row = 0;
  display->cursor_column = prompt_columns;
  display->row_columns = {prompt_columns};
  display->top_line = 0;
  display->scroll = 0;
  display->drawn = false;
  display->columns = columns;
  display->prompt_shown = true;
  display_resize(display, columns, rows);
}

void display_resize(LineDisplay* display, int columns, int rows) {
  columns = columns > 1 ? columns : 2;
  if (display->drawn && columns < display->columns) {
    // Each row drawn takes as many rows of the new width as its columns need; the cursor
    // went down with the part of its row it stood in.
    int row = 0;
    for (int i = 0; i < display->cursor_row && i < static_cast<int>(display->row_columns.size());
         ++i)
      row +=
          display->row_columns[i] > columns ? (display->row_columns[i] + columns - 1) / columns : 1;
    display->cursor_row = row + display->cursor_column / columns;
  }
  display->columns = columns;
  display->rows = rows > 1 ? rows : 2;
}

std::string display_frame(LineDisplay* display, const LineBuffer& line) {
  std::string out = go_to_top(display);
  // The rows of the terminal but one, so that drawing them never scrolls the prompt away.
  const std::size_t room = static_cast<std::size_t>(display->rows - 1);
  const std::size_t cursor_line = line_number(line, line.cursor);
  if (cursor_line < display->top_line) display->top_line = cursor_line;
  if (cursor_line >= display->top_line + room) display->top_line = cursor_line + 1 - room;
  Rows rows = draw_rows(display, line, display->top_line, room, true);
  out += rows.bytes;
  if (rows.cursor_row < 0) rows.cursor_row = rows.count - 1;  // (the cursor's line is drawn)
  move_up(out, rows.count - 1 - rows.cursor_row);
  out += '\r';
  move_right(out, rows.cursor_column);
  display->cursor_row = rows.cursor_row;
  display->cursor_column = rows.cursor_column;
  display->row_columns = rows.widths;
  return out;
}

std::string display_final_frame(LineDisplay* display, const LineBuffer& line) {
  std::string out = go_to_top(display);
  Rows rows = draw_rows(display, line, 0, std::string::npos, false);
  out += rows.bytes;
  display->cursor_row = rows.count - 1;
  display->cursor_column = rows.widths.empty() ? 0 : rows.widths.back();
  display->row_columns = rows.widths;
  display->top_line = 0;
  return out;
}

void display_forget(LineDisplay* display) {
  display->cursor_row = 0;
  display->drawn = false;
  display->prompt_shown = false;
}

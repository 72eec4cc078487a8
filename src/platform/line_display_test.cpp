#include "platform/line_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/screen_model.h"

using test_support::ScreenModel;

namespace {

const std::string kPrompt = "入力をどうぞ>";  // 13 columns
constexpr int kPromptColumns = 13;

struct Drawn {
  std::vector<std::string> rows;  // from the prompt's row to the cursor's row
  int x;
  bool wrapped;
};

// Draws `text` with its cursor at `cursor` (npos: the end) over what `screen` shows after the
// prompt, frame after frame for each cursor in `cursors`; what the last frame leaves.
Drawn draw(int columns, const std::string& text, std::vector<std::size_t> cursors, bool echo = true,
           int rows = 24) {
  ScreenModel screen(columns, rows);
  screen.feed(kPrompt);
  LineDisplay display;
  display_start(&display, kPrompt, kPromptColumns, echo, columns, rows);
  LineBuffer line;
  line_reset(&line, TextCode::kUtf8, 1000, text);
  for (std::size_t cursor : cursors) {
    line.cursor = cursor == std::string::npos ? text.size() : cursor;
    screen.feed(display_frame(&display, line));
  }
  return {screen.rows_to_cursor(0), screen.x(), screen.wrapped()};
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// One line on one row whatever its length and the terminal's width: the part around the
// cursor, '<' and '>' where it goes on, wide characters never cut at the edge, the last column
// never written (a terminal would wrap there).
TEST(LineDisplay, OneLineScrollsSideways) {
  const std::string digits =
      "0123456789012345678901234567890123456789012345678901234567890123456789";
  const std::string kanji = repeat("日本語", 10);  // 60 columns
  const std::size_t end = std::string::npos;
  struct Case {
    const char* what;
    int columns;
    std::string text;
    std::vector<std::size_t> cursors;
    std::string row;
    int x;
  } cases[] = {
      {"fits", 40, "abc", {end}, kPrompt + "abc", 16},
      {"at the end", 40, digits, {end}, kPrompt + "<" + digits.substr(45), 39},
      {"at the start", 40, digits, {0}, kPrompt + digits.substr(0, 25) + ">", 13},
      {"from the end to the start", 40, digits, {end, 0}, kPrompt + digits.substr(0, 25) + ">", 13},
      {"the view stays while the cursor is in it",
       40,
       digits,
       {end, 60},
       kPrompt + "<" + digits.substr(45),
       29},
      {"left out of the view",
       40,
       digits,
       {end, 30},
       kPrompt + "<" + digits.substr(22, 24) + ">",
       22},
      {"wide at the end", 40, kanji, {end}, kPrompt + "<" + repeat("日本語", 4), 38},
      {"wide at the start", 40, kanji, {0}, kPrompt + repeat("日本語", 4) + ">", 13},
      // Out at the left: a third of the row stays before the cursor (on 本, offset 30).
      {"wide in the middle", 40, kanji, {end, 30}, kPrompt + "<" + repeat("日本語", 4) + ">", 22},
      {"200 columns", 200, digits + kanji, {end}, kPrompt + digits + kanji, 13 + 70 + 60},
      {"a control character as ^X", 40, "a\x1b[2Jb", {end}, kPrompt + "a^[[2Jb", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d = draw(c.columns, c.text, c.cursors);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0], c.row);
    EXPECT_EQ(d.x, c.x);
    EXPECT_FALSE(d.wrapped);
  }
}

// A text area: a row for each line, the prompt before the first; as many lines as the terminal
// has rows but one, around the cursor; a long line of it scrolls where the cursor is.
TEST(LineDisplay, TextAreaRows) {
  Drawn three = draw(40, "一行目\nsecond\nthird", {12});  // after "se"
  EXPECT_EQ(three.rows, (std::vector<std::string>{kPrompt + "一行目", "second"}));
  EXPECT_EQ(three.x, 2);
  std::string many;
  for (int i = 0; i < 10; ++i) many += "line" + std::to_string(i) + (i < 9 ? "\n" : "");
  Drawn tall = draw(40, many, {std::string::npos}, true, 5);  // four rows for it
  EXPECT_EQ(tall.rows.back(), "line9");
  EXPECT_EQ(tall.x, 5);
  Drawn back = draw(40, many, {std::string::npos, 0}, true, 5);
  EXPECT_EQ(back.rows, (std::vector<std::string>{kPrompt + "line0"}));
  Drawn wide = draw(20, "short\n" + repeat("x", 30) + "\nend", {6});
  // No room beside the prompt: it stays as it was written, the text below it.
  EXPECT_EQ(wide.rows, (std::vector<std::string>{kPrompt, "short", std::string(18, 'x') + ">"}));
  EXPECT_FALSE(wide.wrapped);
}

// A password shows nothing of its text: the cursor stays after the prompt.
TEST(LineDisplay, HiddenText) {
  Drawn d = draw(40, "secret", {std::string::npos, 2});
  Drawn hidden = draw(40, "secret", {std::string::npos, 2}, false);
  EXPECT_EQ(d.rows[0], kPrompt + "secret");
  EXPECT_EQ(hidden.rows, (std::vector<std::string>{kPrompt}));
  EXPECT_EQ(hidden.x, 13);
}

// The final frame shows every line from its start; after a terminal got narrower the next
// frame starts where the rows drawn before went, as a terminal that wraps them anew has them.
TEST(LineDisplay, FinalFrameAndNarrowerTerminal) {
  ScreenModel screen(40, 10);
  screen.feed(kPrompt);
  LineDisplay display;
  display_start(&display, kPrompt, kPromptColumns, true, 40, 10);
  LineBuffer line;
  line_reset(&line, TextCode::kUtf8, 1000, std::string(50, 'a'));
  screen.feed(display_frame(&display, line));
  EXPECT_EQ(screen.row(0), kPrompt + "<" + std::string(25, 'a'));
  screen.feed(display_final_frame(&display, line));
  EXPECT_EQ(screen.row(0), kPrompt + std::string(25, 'a') + ">");
  EXPECT_FALSE(screen.wrapped());

  // The 39 columns drawn at 40 take two rows at 30, and the cursor, at column 39, went to the
  // second: the next frame begins one row up. Wider, nothing moves.
  screen.feed(display_frame(&display, line));
  display_resize(&display, 30, 10);
  EXPECT_EQ(display.cursor_row, 1);
  EXPECT_EQ(display_frame(&display, line).substr(0, 8), "\x1b[1A\r\x1b[J");
  display_resize(&display, 40, 10);
  EXPECT_EQ(display.cursor_row, 0);
  line_replace(&line, "abc");
  display_frame(&display, line);
  display_resize(&display, 10, 10);  // 16 columns: the cursor on the second of two rows
  EXPECT_EQ(display.cursor_row, 1);
}

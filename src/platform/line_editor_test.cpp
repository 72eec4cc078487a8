#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/limits.h"
#include "common/texts.h"
#include "platform/console.h"
#include "platform/line_history.h"
#include "testing/screen_model.h"

using test_support::ScreenModel;

namespace {

std::string typed;      // the keys the read hook hands out
std::size_t typed_pos;  // how many it has handed out
std::string screen;     // what standard output got

long read_typed(unsigned char* buffer, std::size_t size) {
  std::size_t n = std::min(size, typed.size() - typed_pos);
  std::memcpy(buffer, typed.data() + typed_pos, n);
  typed_pos += n;
  return static_cast<long>(n);
}

void record_write(int fd, const char* bytes, std::size_t len) {
  if (fd == 1) screen.append(bytes, len);
}

// Keys as a terminal sends them.
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kUp = "\x1b[A", kDown = "\x1b[B";
const std::string kHome = "\x1b[H", kEnd = "\x1bOF", kDelete = "\x1b[3~", kAltEnter = "\x1b\r";
const std::string kPasteStart = "\x1b[200~", kPasteEnd = "\x1b[201~";
std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }

const char kPrompt[] = "\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC>";  // 入力をどうぞ>

class LineEditor : public ::testing::Test {
 protected:
  void SetUp() override { start(TextCode::kUtf8); }
  void TearDown() override {
    set_console_editing(false, TextCode::kShiftJis, 0, 0);
    set_console_hooks(nullptr, nullptr);
    reset_line_history();
  }
  void start(TextCode code) {
    set_console_hooks(read_typed, record_write);
    set_console_editing(true, code, 40, 24);
    screen.clear();
  }
  // Shows the prompt and edits one line from `keys`; the result, the line in `line`.
  int edit(const std::string& keys, std::string& line, LineEditOptions options = {}) {
    typed = keys;
    typed_pos = 0;
    set_console_hooks(read_typed, record_write);
    console_puts(kPrompt);
    return console_edit_line(line, options);
  }
  // What the terminal shows, at 40 columns, on the row of the cursor (`above` rows up: 1 for
  // a line whose Enter moved the cursor on).
  std::string shown_row(int above = 0, bool utf8 = true) {
    ScreenModel model(40, 24, utf8);
    model.feed(screen);
    return model.row(model.y() - above);
  }
};

}  // namespace

// The keys of a prompt, each on a default of "abcdef" or typed text; the answer in the
// system's code. No key's escape sequence becomes text.
TEST_F(LineEditor, KeysTable) {
  struct Case {
    const char* what;
    std::string initial, keys, answer;
  } cases[] = {
      {"Enter sends the default as it stands", "abcdef", "\r", "abcdef"},
      {"typed at the end", "abcdef", "gh\r", "abcdefgh"},
      {"edited in the middle", "abcdef", kLeft + kLeft + kLeft + "X" + kRight + ctrl('H') + "\r",
       "abcXef"},
      {"Ctrl-U clears", "abcdef", ctrl('U') + "\r", ""},
      {"Ctrl-U to the cursor", "abcdef", kLeft + kLeft + ctrl('U') + "\r", "ef"},
      {"Ctrl-K from the cursor", "abcdef", kHome + kRight + ctrl('K') + "\r", "a"},
      {"Home and End", "bcd", kHome + "a" + kEnd + "e\r", "abcde"},
      {"Ctrl-A, Ctrl-E, Ctrl-B, Ctrl-F", "bd",
       ctrl('A') + "a" + ctrl('F') + "c" + ctrl('E') + ctrl('B') + ctrl('B') + "_\r", "ab_cd"},
      {"Backspace as 0x7F and 0x08", "abc", "\x7f\x08\r", "a"},
      {"Delete and Ctrl-D under the cursor", "abcd", kHome + kDelete + ctrl('D') + "\r", "cd"},
      {"Ctrl-W a word", "one two", ctrl('W') + "\r", "one "},
      {"arrows and keys no prompt knows are no text", "abc",
       kLeft + kLeft + "X" + kUp + kDown + "\x1b[15~\x1b[1;5C\x1bOP\x1b[[A\x1bx\x1b\x1b[C" + "\r",
       "aXbc"},
      {"other control keys are no text", "", "a\tb\x01\x05\x0f\x16\r", "ab"},
      {"Ctrl-J is Enter in a one-line field", "x", ctrl('J') + "y\r", "x"},
      {"Alt-Enter does nothing there", "x", kAltEnter + "y\r", "xy"},
      {"a pasted text loses its line breaks", "",
       kPasteStart + "one\r\ntwo\nthree\x1b[31m" + kPasteEnd + "\r", "onetwothree[31m"},
      {"a paste holds what looks like the end's start", "",
       kPasteStart + "a\x1b[201b" + kPasteEnd + "\r", "a[201b"},
      {"Backspace over 日本語", "日本語", "\x7f\r", "\x93\xFA\x96\x7B"},
      {"Ctrl-X without Ctrl-E", "ab", ctrl('X') + "c\r", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line;
    LineEditOptions options;
    std::string initial;  // the default is given in the system's code
    for (char ch : c.initial) initial += ch;
    if (c.initial == "日本語") initial = "\x93\xFA\x96\x7B\x8C\xEA";
    options.initial = initial;
    EXPECT_EQ(edit(c.keys, line, options), 0);
    EXPECT_EQ(line, c.answer);
    EXPECT_EQ(typed_pos, typed.size());  // every key was read, none is left for the next prompt
  }
}

// A text area: Ctrl-J and Alt-Enter break the line, Enter sends; a paste keeps its breaks (CR
// LF and CR as LF); Up and Down move between its lines.
TEST_F(LineEditor, TextAreaLines) {
  LineEditOptions area;
  area.several_lines = true;
  struct Case {
    std::string keys, answer;
  } cases[] = {
      {"one" + ctrl('J') + "two" + kAltEnter + "three\r", "one\ntwo\nthree"},
      {kPasteStart + "a\r\nb\rc\n" + kPasteEnd + "\r", "a\nb\nc\n"},
      {"abc" + ctrl('J') + "de" + kUp + "X" + kDown + kDown + "Y\r", "abXc\ndeY"},
      {"ab" + ctrl('J') + ctrl('H') + "c\r", "abc"},
  };
  for (const Case& c : cases) {
    std::string line;
    EXPECT_EQ(edit(c.keys, line, area), 0);
    EXPECT_EQ(line, c.answer) << testing::PrintToString(c.keys);
  }
}

// Up and Down walk through the answers kept before, newest first, and back to the line being
// typed; a password is never kept, nor walked.
TEST_F(LineEditor, History) {
  LineEditOptions kept;
  kept.history = true;
  std::string line;
  ASSERT_EQ(edit("first\r", line, kept), 0);
  ASSERT_EQ(edit("second\r", line, kept), 0);
  LineEditOptions password;
  password.echo = false;
  ASSERT_EQ(edit("secret\r", line, password), 0);
  EXPECT_EQ(history_entries(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(edit(kUp + "\r", line, kept), 0);
  EXPECT_EQ(line, "second");
  EXPECT_EQ(edit("new" + kUp + kUp + kUp + kDown + "!" + kDown + kDown + "\r", line, kept), 0);
  EXPECT_EQ(line, "new");  // the edit of "second" is dropped at Enter
  EXPECT_EQ(edit(kUp + "\r", line, password), 0);
  EXPECT_EQ(line, "");
}

// A password: nothing of it is drawn, the editing keys work all the same.
TEST_F(LineEditor, PasswordIsNeverShown) {
  LineEditOptions password;
  password.echo = false;
  password.initial = "default";
  std::string line;
  EXPECT_EQ(
      edit("hunter2" + kLeft + "\x7f" + kPasteStart + "pasted" + kPasteEnd + "\r", line, password),
      0);
  EXPECT_EQ(line, "huntepasted2");
  EXPECT_EQ(screen.find("hunter"), std::string::npos);
  EXPECT_EQ(screen.find("default"), std::string::npos);
  EXPECT_EQ(shown_row(), "入力をどうぞ>");
}

// What the terminal shows as keys come: the default after the prompt, a character deleted
// whole (two columns of 語).
TEST_F(LineEditor, ScreenAsTheKeysCome) {
  LineEditOptions options;
  options.initial = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
  std::string line;
  EXPECT_EQ(edit(kLeft + "\x7f" + "\r", line, options), 0);
  EXPECT_EQ(line, "\x93\xFA\x8C\xEA");
  EXPECT_EQ(shown_row(1), "入力をどうぞ>日語");
  start(TextCode::kShiftJis);  // a terminal in the C locale gets Shift-JIS
  EXPECT_EQ(edit("\x8E\x71\x8E\x71"
                 "\x7f\r",
                 line, options),
            0);
  EXPECT_EQ(line, "\x93\xFA\x96\x7B\x8C\xEA\x8E\x71");  // 日本語子
  EXPECT_EQ(shown_row(1, false), std::string(kPrompt) + "\x93\xFA\x96\x7B\x8C\xEA\x8E\x71");
}

// A character that Shift-JIS lacks goes as `&#N;`, as a browser sends it.
TEST_F(LineEditor, CharacterShiftJisLacksGoesAsAReference) {
  std::string line;
  EXPECT_EQ(edit("caf\xC3\xA9 \xF0\x9F\x98\x80\xEF\xBD\x9E\r", line), 0);
  EXPECT_EQ(line, "caf&#233; &#128512;\x81\x60");
  EXPECT_EQ(screen.find("Shift-JIS "), std::string::npos);
}

// Bytes that are no UTF-8: the message, and the line edited on with the cursor on them; the
// end of the input, or Ctrl-D on an empty line: -1.
TEST_F(LineEditor, RefusedCharacterAndTheEnd) {
  std::string line;
  EXPECT_EQ(edit("caf\xFF!\r" + kDelete + "e\r", line), 0);
  EXPECT_EQ(line, "cafe!");
  EXPECT_NE(screen.find("Shift-JIS "), std::string::npos);
  EXPECT_EQ(shown_row(1), "入力をどうぞ>cafe!");
  EXPECT_EQ(edit("abc", line), -1);
  EXPECT_EQ(edit("ab" + ctrl('U') + ctrl('D') + "x\r", line), -1);
}

// A default left as it stands is sent as its own bytes, even those that are no character (a
// UTF-8 terminal shows them as U+FFFD); edited, such a byte is refused like any character
// that Shift-JIS lacks.
TEST_F(LineEditor, DefaultLeftAsItStandsKeepsItsBytes) {
  LineEditOptions options;
  options.initial =
      "a\x9b"
      "31m\x82";
  std::string line;
  EXPECT_EQ(edit("\r", line, options), 0);
  EXPECT_EQ(line,
            "a\x9b"
            "31m\x82");
  EXPECT_EQ(edit("x\r" + ctrl('E') + ctrl('U') + "ok\r", line, options), 0);
  EXPECT_EQ(line, "ok");
  EXPECT_NE(screen.find("Shift-JIS "), std::string::npos);
}

// No more than kMaxTypedLine bytes: the rest of a paste is dropped and the bell rings.
TEST_F(LineEditor, LimitRingsTheBell) {
  std::string line;
  std::string long_paste(kMaxTypedLine + 10, 'x');
  EXPECT_EQ(edit(kPasteStart + long_paste + kPasteEnd + "y\r", line), 0);
  EXPECT_EQ(line, std::string(kMaxTypedLine, 'x'));
  EXPECT_NE(screen.find('\a'), std::string::npos);
}

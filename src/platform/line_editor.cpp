#include "platform/line_editor.h"

#include <vector>

#include "common/limits.h"
#include "common/texts.h"
#include "platform/external_editor.h"
#include "platform/line_buffer.h"
#include "platform/line_display.h"
#include "platform/line_history.h"
#include "platform/terminal.h"

namespace {

// Control keys, by the letter typed with Ctrl.
constexpr int ctrl(char letter) { return letter & 0x1F; }
constexpr int kBackspace = 0x7F;

// The line being edited, from the prompt's first key to its Enter.
struct EditSession {
  LineEditOptions options;        // what kind of line it is
  std::string initial;            // options.initial as the terminal got it
  LineBuffer line;                // the text and its cursor
  LineDisplay display;            // what is drawn of it on the terminal
  std::vector<std::string> walk;  // the answers kept before and the text being typed, as
                                  // Up and Down show them (edits kept until Enter); empty
                                  // until the first Up
  std::size_t walk_at;            // which of walk is on the line
  bool after_ctrl_x;              // the key before was Ctrl-X
};

// What a key came to.
enum class KeyResult { kGoOn, kEnter, kEnded };

void bell() { console_write_terminal("\a"); }

void draw(EditSession& s) { console_write_terminal(display_frame(&s.display, s.line)); }

// Text that comes from elsewhere (a paste, the answers before, the user's editor), made fit
// for the line: a text area keeps its line breaks (as LF), a one-line field drops them as
// browsers do; other control characters but the tab are dropped, so that none reaches the
// answer unseen.
std::string fit_text(const EditSession& s, const std::string& text) {
  std::string fit;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      if (s.options.several_lines) fit += '\n';
    } else if (c == '\t' || (c >= 0x20 && c != 0x7F)) {
      fit += static_cast<char>(c);
    }
  }
  return fit;
}

void insert_or_ring(EditSession& s, const std::string& bytes) {
  if (!line_insert(&s.line, bytes)) bell();
}

// Up and Down through the answers kept before: the text on the line is kept in its place, so
// that coming back to it shows it as it was left.
void walk_history(EditSession& s, bool older) {
  if (!s.options.history) return;
  if (s.walk.empty()) {
    s.walk = history_entries();
    s.walk.push_back(s.line.text);
    s.walk_at = s.walk.size() - 1;
  }
  if (older ? s.walk_at == 0 : s.walk_at + 1 == s.walk.size()) {
    bell();
    return;
  }
  s.walk[s.walk_at] = s.line.text;
  s.walk_at = older ? s.walk_at - 1 : s.walk_at + 1;
  line_replace(&s.line, fit_text(s, s.walk[s.walk_at]));
}

void paste(EditSession& s) {
  std::string pasted;
  bool whole = console_read_paste(pasted, kMaxTypedLine);
  if (!line_insert(&s.line, fit_text(s, pasted)) || !whole) bell();
}

void open_editor(EditSession& s) {
  std::string text = s.line.text;
  bool cut = false;
  bool edited = edit_in_editor(text, s.line.limit, &cut);
  console_flush();
  terminal_set_mode(TerminalMode::kEdit);  // the editor had the terminal as it was at start
  if (!edited) {
    bell();
    return;
  }
  line_replace(&s.line, "");
  if (!line_insert(&s.line, fit_text(s, text)) || cut) bell();
}

// The keys that move the cursor; false for a key that is none of them.
bool move_key(EditSession& s, int key) {
  switch (key) {
    case kKeyLeft:
    case ctrl('B'): line_left(&s.line); return true;
    case kKeyRight:
    case ctrl('F'): line_right(&s.line); return true;
    case kKeyHome:
    case ctrl('A'): line_home(&s.line); return true;
    case kKeyEnd:
    case ctrl('E'): line_end(&s.line); return true;
    case kKeyUp:
    case ctrl('P'):
      if (!s.options.several_lines || !line_up(&s.line)) walk_history(s, true);
      return true;
    case kKeyDown:
    case ctrl('N'):
      if (!s.options.several_lines || !line_down(&s.line)) walk_history(s, false);
      return true;
    default: return false;
  }
}

// The keys that delete; false for a key that is none of them.
bool delete_key(EditSession& s, int key) {
  switch (key) {
    case kBackspace:
    case ctrl('H'): line_delete_before(&s.line); return true;
    case kKeyDelete: line_delete_at(&s.line); return true;
    case ctrl('U'): line_kill_to_start(&s.line); return true;
    case ctrl('K'): line_kill_to_end(&s.line); return true;
    case ctrl('W'): line_delete_word_before(&s.line); return true;
    default: return false;
  }
}

KeyResult apply_key(EditSession& s, int key, const ConsoleKey& typed) {
  const bool after_ctrl_x = s.after_ctrl_x;
  s.after_ctrl_x = false;
  if (after_ctrl_x && key == ctrl('E')) {
    if (s.options.external_editor) open_editor(s);
    return KeyResult::kGoOn;
  }
  if (move_key(s, key) || delete_key(s, key)) return KeyResult::kGoOn;
  switch (key) {
    case kKeyCharacter: insert_or_ring(s, std::string(typed.bytes, typed.len)); break;
    case '\r': return KeyResult::kEnter;
    case ctrl('J'):
      if (!s.options.several_lines) return KeyResult::kEnter;
      insert_or_ring(s, "\n");
      break;
    case kKeyAltEnter:
      if (s.options.several_lines) insert_or_ring(s, "\n");
      break;
    case ctrl('D'):
      // On an empty line the end of the input, as a terminal in line mode has it.
      if (s.line.text.empty()) return KeyResult::kEnded;
      line_delete_at(&s.line);
      break;
    case ctrl('X'): s.after_ctrl_x = true; break;
    case kKeyPasteStart: paste(s); break;
    case ctrl('L'):
      display_forget(&s.display);
      console_write_terminal("\x1b[H\x1b[2J");
      break;
    default: break;  // any other control key, ESC, and keys no prompt knows
  }
  return KeyResult::kGoOn;
}

void redraw_after(EditSession& s, bool continued) {
  int columns, rows;
  console_terminal_size(&columns, &rows);
  display_resize(&s.display, columns, rows);
  if (continued) display_forget(&s.display);
}

// The text in the system's code. When a character has none, the message and the prompt again
// on a new line, the cursor on that character (a hidden line starts empty): false. A default
// left as it stood is its own bytes, even those that are no character and showed as U+FFFD.
bool take_answer(EditSession& s, bool convert, std::string& answer) {
  std::size_t refused_at = 0;
  if (!convert) {
    answer = s.line.text;
    return true;
  }
  if (!s.initial.empty() && s.line.text == s.initial) {
    answer.assign(s.options.initial);
    return true;
  }
  if (s.options.utf8 && console_text_code() == TextCode::kUtf8) {  // a UTF-8 page's answer
    answer = s.line.text;
    return true;
  }
  if (console_system_text(s.line.text, answer, &refused_at)) return true;
  console_write_terminal(display_final_frame(&s.display, s.line));
  console_puts("\n");
  console_puts(kTextNotShiftJis);
  console_puts("\n");
  console_flush();
  display_forget(&s.display);
  if (s.display.echo) {
    s.line.cursor = refused_at;
  } else {
    line_replace(&s.line, "");
  }
  return false;
}

}  // namespace

int edit_line(std::string& line, const LineEditOptions& options, bool convert) {
  EditSession s{};
  s.options = options;
  const TextCode code = console_text_code();
  const std::string prompt = console_shown_line();
  if (options.echo)
    s.initial = options.utf8 && code == TextCode::kUtf8 ? std::string(options.initial)
                                                        : console_terminal_text(options.initial);
  line_reset(&s.line, code, kMaxTypedLine, s.initial);
  int columns, rows;
  console_terminal_size(&columns, &rows);
  display_start(&s.display, console_terminal_text(prompt), system_text_columns(code, prompt),
                options.echo, columns, rows);
  console_flush();
  terminal_set_mode(TerminalMode::kEdit);
  draw(s);
  int result = -1;
  for (;;) {
    ConsoleKey typed;
    bool continued = false;
    int key = console_read_edit_key(&typed, &continued);
    KeyResult r = KeyResult::kEnded;
    if (key == kKeyRedraw) {
      redraw_after(s, continued);
      r = KeyResult::kGoOn;
    } else if (key >= 0) {
      r = apply_key(s, key, typed);
    }
    if (r == KeyResult::kEnded) {
      console_write_terminal(display_final_frame(&s.display, s.line));
      console_write_terminal("\r\n");
      break;
    }
    if (r == KeyResult::kEnter && take_answer(s, convert, line)) {
      console_write_terminal(display_final_frame(&s.display, s.line));
      if (options.echo) console_write_terminal("\r\n");
      if (options.history) history_add(s.line.text);
      result = 0;
      break;
    }
    draw(s);
  }
  terminal_set_mode(TerminalMode::kNormal);
  return result;
}

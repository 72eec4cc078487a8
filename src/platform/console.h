// The console: standard output and error in the system's code (Shift-JIS, shown as UTF-8 on a
// UTF-8 terminal) and one input stream for keys and lines. Owns the streams' buffers and
// converters and the test doubles; touches descriptors 0, 1, 2 (lines: console_lines.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/terminal_keys.h"
#include "platform/text_width.h"

// Decides once (terminal_setup calls it) for each stream whether it is a terminal in a UTF-8
// locale, and so converted; any other stream passes its bytes unchanged.
void console_setup();

// Standard output, buffered; flushed before every read, before another program starts and at
// the end. Output that is lost (a closed pipe, a full disk) ends the program (kTextOutputLost).
void console_write(const char* bytes, std::size_t len);
void console_puts(const char* text);  // no newline added
void console_putc(int c);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_flush();
// A prompt: the text and ">", without a newline.
void show_prompt(const char* text);

// Flushes standard output, a half character shown as U+FFFD: before another program writes
// to the terminal, and at the end.
void console_finish();

// Standard error, unbuffered (standard output is flushed first, so the two keep their order).
void console_error_write(const char* bytes, std::size_t len);
void console_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads one key (on a terminal without echo or Enter): a byte, kKeySequence for an escape
// sequence read whole, kKeyCharacter for a character of several bytes read whole, or -1 at the
// end of input. Enter is 13 as CR or LF; ESC alone (and every ESC of a pipe) is 27.
int console_read_key();

// Reads one line as it comes, without its LF (or CR LF), echoed unless `echo` is false; past
// kMaxTypedLine bytes the program ends (kTextLineTooLong). With `convert` a UTF-8 terminal's
// line becomes Shift-JIS (a character it lacks as `&#N;`); bytes that are no UTF-8 are refused
// with kTextNotShiftJis and the line read anew. Returns 0, or -1 when input ended first.
int console_read_plain_line(std::string& line, bool echo, bool convert);

// Reads one answer in the system's code: edited where lines are edited, else as it comes. A
// line read without echo is a password: the process is kept private from then on
// (memory_guard.h). Returns 0, or -1 when input ended first.
int console_read_line(std::string& line, bool echo);

// Reads a file name (the save name) as console_read_line does, but in the terminal's own code,
// never converted: the name the user's other programs know. Returns 0, or -1 at the end.
int console_read_name(std::string& name);

// How console_edit_line edits a line.
struct LineEditOptions {
  std::string_view initial;      // the text that stands on the line at first, in the system's
                                 // code, the cursor at its end (a text field's default)
  bool echo = true;              // false: nothing of the line is shown (a password)
  bool several_lines = false;    // a text area: Ctrl-J and Alt-Enter insert a line break
  bool history = false;          // Up and Down walk through the answers kept before, and the
                                 // answer is kept
  bool external_editor = false;  // Ctrl-X Ctrl-E opens the text in the user's editor
  bool utf8 = false;             // a UTF-8 page's answer: where the terminal types UTF-8
                                 // (console_text_code), `initial` and the answer are UTF-8, as
                                 // typed, never converted; elsewhere both are the system's code
};

// Reads one answer in the system's code: by the line editor as `options` say where lines are
// edited, else as console_read_line does (`initial` unused: the caller shows the default).
// Returns 0, or -1 when input ended first.
int console_edit_line(std::string& line, const LineEditOptions& options);

// True when the line editor reads the answers: a terminal that can move its cursor.
bool console_edits_lines();

// --- For the line editor -------------------------------------------------------------------

// A key as the line editor reads it.
struct ConsoleKey {
  char bytes[4];    // kKeyCharacter: the character's bytes in the terminal's code
  std::size_t len;  // how many
};

// Reads one key for the line editor: a control byte, kKeyCharacter (its bytes in `key`), a
// named key (terminal_keys.h; kKeySequence for none), kKeyRedraw after a resize or a continue
// (`*continued` set for a continue), or -1 at the end of input.
int console_read_edit_key(ConsoleKey* key, bool* continued);

// After kKeyPasteStart: the pasted bytes into `text`, at most `room` of them. False when more
// came (the rest is dropped).
bool console_read_paste(std::string& text, std::size_t room);

// The code in which the terminal gives and shows text.
TextCode console_text_code();

// Writes a UTF-8 page's text to standard output: on a UTF-8 terminal as it is, made safe
// (screen_text_utf8); on any other console in Shift-JIS, with `&#N;` for each character that
// Shift-JIS lacks.
void console_write_page_text(std::string_view utf8);

// The system's Shift-JIS text as the terminal gets it.
std::string console_terminal_text(std::string_view sjis);

// Typed text in the system's code, into `sjis`, a character Shift-JIS lacks as `&#N;`. False
// for bytes that are no UTF-8 or U+FFFD; `*refused_at` is then the offset of the first.
bool console_system_text(std::string_view typed, std::string& sjis, std::size_t* refused_at);

// What standard output got since its last newline (kept where lines are edited or converted).
std::string console_shown_line();

// Writes bytes in the terminal's own code to standard output as they are; they are not kept
// as the current output line.
void console_write_terminal(std::string_view bytes);

// The terminal's width and height (80 by 24 when it does not say).
void console_terminal_size(int* columns, int* rows);

// On a terminal: forgets the keys typed ahead, so that they do not answer the next prompt.
void console_discard_typeahead();

// Writes a file name as typed or given (the terminal's own code) to standard error,
// unconverted and without its control bytes (screen_text_line).
void console_error_write_verbatim(const char* bytes, std::size_t len);

// The same on standard output (a file name in a question).
void console_write_verbatim(const char* bytes, std::size_t len);

// Test doubles (the fuzzer): standard input read through `read` (like read(2), 0 at the end;
// its bytes are keys of a terminal), every write through `write`. Setting them (nullptr: the
// real streams) empties the buffers and forgets an ended input.
using ConsoleReadHook = long (*)(unsigned char* buffer, std::size_t size);
using ConsoleWriteHook = void (*)(int fd, const char* bytes, std::size_t len);
void set_console_hooks(ConsoleReadHook read, ConsoleWriteHook write);

// Test double: lines edited as on a terminal of `columns` by `rows` in `code` (the hooks its
// keys and screen); false makes the streams plain again.
void set_console_editing(bool edits, TextCode code, int columns, int rows);

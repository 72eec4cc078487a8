// The console: output to standard output and error as the system writes its bytes (Shift-JIS),
// shown as UTF-8 on a terminal whose locale is UTF-8, and one input stream that serves single
// keys and whole lines. Owns the output buffer, the input buffer and the converters of the
// three streams, and the test-double hooks; touches file descriptors 0, 1, 2. The line reading
// (console_read_line, console_read_name, console_edit_line) is in console_lines.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/terminal_keys.h"
#include "platform/text_width.h"

// Decides once, at start-up (terminal_setup calls it, after deciding about the terminal), for
// standard output, standard error and standard input apart, whether the stream is a terminal
// in a UTF-8 locale. Such an output stream gets every byte converted from Shift-JIS to UTF-8;
// such an input gets its lines converted from UTF-8 to Shift-JIS. Any other stream (a pipe, a
// file, a terminal in another locale) passes the bytes unchanged.
void console_setup();

// Standard output, buffered; flushed before every read, before another program starts and at
// the end of the program. When standard output takes no more (a closed pipe, a full disk) the
// program ends with kTextOutputLost on standard error.
void console_write(const char* bytes, std::size_t len);
void console_puts(const char* text);  // no newline added
void console_putc(int c);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_flush();

// Flushes standard output and ends a character whose second byte never came (it is shown as
// U+FFFD) on a converted stream. Called before another program writes to the terminal and at
// the end of the program.
void console_finish();

// Standard error, unbuffered (standard output is flushed first, so the two keep their order).
void console_error_write(const char* bytes, std::size_t len);
void console_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads one key: on a terminal without echo and without waiting for Enter, otherwise the next
// byte of standard input. Returns the byte (0 to 255), kKeySequence, kKeyCharacter, or -1
// when standard input has ended.
// Enter is 13 whether it arrives as CR or as LF (a terminal turns CR into LF; scripts end
// lines with LF).
// On a terminal, an ESC that comes with '[' or 'O' right after it (within a tenth of a second)
// starts an escape sequence: it is read whole, so that none of its bytes is left for the next
// prompt, and the key is kKeySequence. An ESC alone is the key ESC (27). On a pipe or a file
// every byte is a key of its own: ESC there is always the key ESC.
// A character of two or more bytes (Shift-JIS from a pipe or a terminal that is not UTF-8,
// UTF-8 from a UTF-8 terminal) is read whole and is the key kKeyCharacter, so that its second
// byte is never a key of its own.
// On a terminal, the current output line (the prompt and what was echoed after it) is written
// again when the program continues after a stop.
int console_read_key();

// Reads one line as a pipe or a terminal in line mode delivers it, without its line end: it
// ends at LF, and a CR right before the LF is dropped. On a terminal the line is echoed unless
// `echo` is false. The line is whole up to kMaxTypedLine bytes; a longer one ends the program
// with kTextLineTooLong. Returns 0, or -1 when standard input ended before any byte of the
// line.
// With `convert`, a UTF-8 terminal's line is converted to Shift-JIS before it is kept (a
// character that Shift-JIS lacks as `&#N;`), and the limit is that of the converted line. A
// line holding bytes that are not UTF-8 is refused then: the message kTextNotShiftJis, then the
// current output line (the prompt, as it was written, a carriage return included) again, and
// the line is read anew. The caller never sees a refused line.
int console_read_plain_line(std::string& line, bool echo, bool convert);

// Reads one answer line in the system's code (Shift-JIS): edited on a terminal
// (console_edits_lines), echoed unless `echo` is false; otherwise as console_read_plain_line
// reads it. A line read without echo is a password, and from then on the process is kept
// private (memory_guard.h). Returns 0, or -1 when standard input ended first.
int console_read_line(std::string& line, bool echo);

// Reads one line that names a file (the save name) as console_read_line does, echoed, but in
// the terminal's own code: the bytes as typed, never converted, so that the name is the one
// the shell and the user's other programs know. Returns 0, or -1 when standard input ended
// first.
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

// Reads one answer in the system's code. Where lines are edited (console_edits_lines) the
// line editor reads it as `options` say, and the answer is the text as it stands at Enter.
// Elsewhere it is read as console_read_line reads it and `options.initial` is not used: the
// caller shows the default its own way. Without `options.echo` the process is kept private
// from then on, as console_read_line does. Returns 0, or -1 when standard input ended first.
int console_edit_line(std::string& line, const LineEditOptions& options);

// True when the answers are read by the line editor: standard input and output are a
// terminal that can move its cursor (TERM names one), or the test double says so.
bool console_edits_lines();

// --- For the line editor -------------------------------------------------------------------

// A key as the line editor reads it.
struct ConsoleKey {
  char bytes[4];    // kKeyCharacter: the character's bytes in the terminal's code
  std::size_t len;  // how many
};

// Reads one key for the line editor: a control byte (0 to 0x1F, 0x7F), kKeyCharacter (the
// character's bytes in `key`), a named key of an escape sequence (kKeySequence for one that
// names none, ignored whole), kKeyAltEnter, kKeyPasteStart, kKeyRedraw when the terminal was
// resized or the program continued meanwhile (after a continue, `*continued` is set), or -1
// when standard input ended. An ESC alone is 27; ESC with another key (Alt and the key) is
// kKeySequence.
int console_read_edit_key(ConsoleKey* key, bool* continued);

// After kKeyPasteStart: reads the pasted bytes up to the end of the paste into `text` (the
// bytes as they come, at most `room` of them). False when more came than `room` (the rest
// is read and dropped).
bool console_read_paste(std::string& text, std::size_t room);

// The code in which the terminal gives and shows text.
TextCode console_text_code();

// Writes a UTF-8 page's text to standard output: on a UTF-8 terminal as it is, made safe
// (screen_text_utf8); on any other console in Shift-JIS, with `&#N;` for each character that
// Shift-JIS lacks.
void console_write_page_text(std::string_view utf8);

// The system's Shift-JIS text as the terminal gets it.
std::string console_terminal_text(std::string_view sjis);

// Text typed at the terminal in the system's code, into `sjis`; a character that has no
// Shift-JIS form as `&#N;`, which is what a browser sends for it. False when the bytes are no
// UTF-8 or U+FFFD (the screen's stand-in for such bytes); `*refused_at` is then the offset in `typed` of the first such byte.
bool console_system_text(std::string_view typed, std::string& sjis, std::size_t* refused_at);

// The current output line: what standard output got since its last newline, in the system's
// code (kept only where lines are edited or a UTF-8 terminal types).
std::string console_shown_line();

// Writes bytes in the terminal's own code to standard output as they are, after what the
// buffer holds. They are not kept as the current output line; a line break among them ends
// it.
void console_write_terminal(std::string_view bytes);

// The terminal's width and height (80 by 24 when it does not say).
void console_terminal_size(int* columns, int* rows);

// On a terminal: forgets every key typed so far and not read yet, so that keys typed ahead
// (a second Enter) do not answer the next prompt.
void console_discard_typeahead();

// Writes bytes that are in the terminal's own code already (a file name as typed or given on
// the command line) to standard error unconverted, without their control bytes
// (screen_text_line: nothing of a name can drive the terminal); standard output is flushed
// first.
void console_error_write_verbatim(const char* bytes, std::size_t len);

// The same on standard output (a file name in a question).
void console_write_verbatim(const char* bytes, std::size_t len);

// Test doubles, for the fuzzer: with hooks set, standard input is read through `read` (which
// fills up to `size` bytes like read(2) on file descriptor 0 and returns their count, 0 at the
// end) and every write to standard output or error goes to `write` with its file descriptor.
// The bytes `read` gives stand for keys typed at a terminal that have all come: an ESC among
// them may start an escape sequence.
// Setting them (nullptr puts the real streams back) also empties the console's buffers and
// forgets an ended input, so that each run starts afresh.
using ConsoleReadHook = long (*)(unsigned char* buffer, std::size_t size);
using ConsoleWriteHook = void (*)(int fd, const char* bytes, std::size_t len);
void set_console_hooks(ConsoleReadHook read, ConsoleWriteHook write);

// Test double: with `edits`, lines are edited as on a terminal of `columns` by `rows` whose
// text is in `code` (the hooks stand for its keys and its screen); with false the streams are
// plain again, nothing converted.
void set_console_editing(bool edits, TextCode code, int columns, int rows);

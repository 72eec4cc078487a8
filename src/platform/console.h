// The console: output to standard output and error as the system writes its bytes (Shift-JIS),
// shown as UTF-8 on a terminal whose locale is UTF-8, and one input stream that serves single
// keys and whole lines. Owns the output buffer, the input buffer and the converters of the
// three streams, and the test-double hooks; touches file descriptors 0, 1, 2.
#pragma once

#include <cstddef>
#include <string>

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

// What console_read_key returns for an arrow, function or other key that the terminal sends
// as an escape sequence: a key that no prompt knows.
inline constexpr int kKeySequence = 0x100;

// Reads one key: on a terminal without echo and without waiting for Enter, otherwise the next
// byte of standard input. Returns the byte (0 to 255), kKeySequence (below), or -1 when
// standard input has ended.
// Enter is 13 whether it arrives as CR or as LF (a terminal turns CR into LF; scripts end
// lines with LF).
// On a terminal, an ESC that comes with '[' or 'O' right after it (within a tenth of a second)
// starts an escape sequence: it is read whole, so that none of its bytes is left for the next
// prompt, and the key is kKeySequence. An ESC alone is the key ESC (27). On a pipe or a file
// every byte is a key of its own: ESC there is always the key ESC.
int console_read_key();

// Reads one line into `line` without its line end: it ends at LF, and a CR right before the
// LF is dropped. On a terminal the line is echoed unless `echo` is false; a line read without
// echo is a password, and from then on the process is kept private (memory_guard.h). The line
// is whole up to kMaxTypedLine bytes; a longer one ends the program with kTextLineTooLong.
// Returns 0, or -1 when standard input ended before any byte of the line.
// On a UTF-8 terminal the typed line is converted to Shift-JIS before it is kept, and the
// limit is that of the converted line. A line holding a character that Shift-JIS cannot hold
// (or bytes that are not UTF-8) is refused here: the message kTextNotShiftJis, then the
// current output line (the prompt, as it was written, a carriage return included) again, and
// the line is read anew. The caller never sees a refused line.
int console_read_line(std::string& line, bool echo);

// Reads one line that names a file (the save name) into `name` as console_read_line does,
// echoed, but in the terminal's own code: the bytes as typed, never converted, so that the
// name is the one the shell and the user's other programs know. Returns 0, or -1 when
// standard input ended before any byte of the line.
int console_read_name(std::string& name);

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

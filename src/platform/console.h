// The console: output to standard output and error exactly as the system writes its bytes,
// and one input stream that serves single keys and whole lines. Owns the output buffer of
// standard output and the input buffer of standard input; touches file descriptors 0, 1, 2.
#pragma once

#include <cstddef>

// Standard output, buffered; flushed before every read, before another program starts and at
// the end of the program.
void console_write(const char* bytes, std::size_t len);
void console_puts(const char* text);  // no newline added
void console_putc(int c);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_flush();

// Standard error, unbuffered (standard output is flushed first, so the two keep their order).
void console_error_write(const char* bytes, std::size_t len);
void console_error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads one key: on a terminal without echo and without waiting for Enter, otherwise the next
// byte of standard input. Returns the byte (0 to 255), or -1 when standard input has ended.
// Enter is 13 whether it arrives as CR or as LF (a terminal turns CR into LF; scripts end
// lines with LF).
int console_read_key();

// Reads one line into `buffer` (`size` bytes, NUL-terminated) without its line end: it ends
// at LF, and a CR right before the LF is dropped. On a terminal the line is echoed unless
// `echo` is false. A longer line keeps its first size - 1 bytes, never half of a Shift-JIS
// character, and the rest of it is read and dropped. Returns the length kept, or -1 when
// standard input ended before any byte of the line.
int console_read_line(char* buffer, std::size_t size, bool echo);

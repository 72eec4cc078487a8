// The fatal reporters of every part above the platform: a message on standard error, then
// the end of the program (ExitCode::kFailure). Write to the console only.
#pragma once

#include <cstddef>

// Writes "[", the message formatted like printf, and "]\a\n" to standard error.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How a file's message stands: in brackets with the bell as fatal_error writes it, or as the
// text is (the form files' messages, which carry their own line breaks).
enum class FileMessage { kBracketed, kAsItIs };

// The failure of a file: `text`, one of the system's texts that name a file with one "%s",
// with the name in its place, written as it stands (unconverted: a file name is in the
// terminal's own code, as typed or given; a '%' in it is shown as typed).
[[noreturn]] void fatal_file_error(const char* text, const char* name,
                                   FileMessage frame = FileMessage::kBracketed);

// The same for a limit that was passed: `text`, one of the system's texts that names a limit
// with one "%zu", is filled with `limit`.
[[noreturn]] void fatal_limit(const char* text, std::size_t limit);

// Makes memory that runs out, wherever the system asks for it, end the program with the
// message kTextNoMemory rather than with an exception. Called once at start-up.
void report_memory_exhaustion();

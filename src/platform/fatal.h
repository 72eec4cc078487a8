// The two console helpers of every part above the platform: the fatal-error reporter and the
// prompt printer. Write to the console only.
#pragma once

#include <cstddef>

// Writes "[", the message formatted like printf, and "]\a\n" to standard error, then ends the
// program with exit code 255.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a limit that was passed: `text`, one of the system's texts that names a limit
// with one "%zu", is filled with `limit`.
[[noreturn]] void fatal_limit(const char* text, std::size_t limit);

// Makes memory that runs out, wherever the system asks for it, end the program with the
// message kTextNoMemory (exit code 255) rather than with an exception. Called once at start-up.
void report_memory_exhaustion();

// Writes the text and ">" to standard output, without a newline.
void show_prompt(const char* text);

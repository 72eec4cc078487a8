// One-line failure reasons on standard error, in the form "httpget: REASON". Texts that come
// from outside (URLs, file names, server messages) are shown with their control bytes made
// harmless, so a reason is always one line. Touches standard error only.
#pragma once

#include <cstddef>

// Exit status of every failure; 2 is kept for a wrong command line.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Formats a reason like printf into `reason` (`size` bytes), cut to fit.
void format_reason(char* reason, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes "httpget: " and `reason` with its control bytes shown as '?', then a newline.
// Returns kExitFailure, so callers can `return report_failure(...)`.
int report_failure(const char* reason);

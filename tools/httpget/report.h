// One-line failure reasons on standard error, "httpget: REASON": outside texts (URLs, file and
// certificate names, server messages) with their control bytes made harmless (screen_text.h),
// URLs without userinfo, query or fragment (message_url.h). Touches standard error only.
#pragma once

#include <cstddef>

// Exit status of every failure; 2 is kept for a wrong command line, and an order whose request
// went out but whose answer could not be stored ends with kExitAnswerNotStored (order_format.h).
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Formats a reason like printf into `reason` (`size` bytes); one that does not fit is cut
// and ends in "...".
void format_reason(char* reason, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes "httpget: " and `reason` (its URLs without secrets, its control bytes shown as '?' or
// dropped), then a newline. Returns kExitFailure, so callers can `return report_failure(...)`.
int report_failure(const char* reason);

// The answers typed earlier in this run, for Up and Down at the text prompts: kept in the
// terminal's code, newest last, passwords never. Owns the list; touches no file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most answers kept; the oldest goes first.
inline constexpr std::size_t kMaxHistoryEntries = 100;

// Keeps `answer` as the newest entry, unless it is empty or the newest already.
void history_add(const std::string& answer);

// The entries, oldest first.
const std::vector<std::string>& history_entries();

// Forgets every entry.
void reset_line_history();

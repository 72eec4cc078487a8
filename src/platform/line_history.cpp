/*
 * Holds the answers in one list for the whole program; callers of history_entries see later adds
 * and resets through the same reference.
 */
#include "platform/line_history.h"

namespace {

struct HistoryState {
  std::vector<std::string> entries;  // the answers, oldest first, at most kMaxHistoryEntries
};
HistoryState history;

}  // namespace

void history_add(const std::string& answer) {
  // Only the newest entry is compared: a, b, a keeps all three.
  if (answer.empty() || (!history.entries.empty() && history.entries.back() == answer)) return;
  if (history.entries.size() == kMaxHistoryEntries) history.entries.erase(history.entries.begin());
  history.entries.push_back(answer);
}

const std::vector<std::string>& history_entries() { return history.entries; }

void reset_line_history() { history = {}; }

/*
 * Stores log lines in a queue that drops the oldest beyond capacity_.
 */
#include "engine/core/debug_log.h"

namespace motorcade {

void DebugLog::Add(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text)};
  // Listeners run before the entry is stored, so Lines() called from one lacks it; with capacity 0
  // they still hear every line.
  for (const auto& listener : listeners_) listener(entry);
  entries_.push_back(std::move(entry));
  while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<std::string> DebugLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& e : entries_) lines.push_back(e.text);
  return lines;
}

std::size_t DebugLog::Count(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.text == text ? 1 : 0;
  return n;
}

}  // namespace motorcade

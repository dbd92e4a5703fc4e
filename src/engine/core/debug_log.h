#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace motorcade {

enum class LogLevel { Info, Warning };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The engine's debug log: plain lines and warnings. It keeps the most recent lines for tests to
// read and forwards every line to the listeners (the program prints them as events).
class DebugLog {
 public:
  using Listener = std::function<void(const LogEntry&)>;

  explicit DebugLog(std::size_t capacity = 4096) : capacity_(capacity) {}

  void Log(std::string_view text) { Add(LogLevel::Info, text); }
  void Warning(std::string_view text) { Add(LogLevel::Warning, text); }

  [[nodiscard]] const std::deque<LogEntry>& entries() const { return entries_; }
  // Every kept line's text, oldest first.
  [[nodiscard]] std::vector<std::string> Lines() const;
  // How many kept lines equal `text` exactly.
  [[nodiscard]] std::size_t Count(std::string_view text) const;
  void Clear() { entries_.clear(); }

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  void Add(LogLevel level, std::string_view text);

  std::size_t capacity_;
  std::deque<LogEntry> entries_;
  std::vector<Listener> listeners_;
};

}  // namespace motorcade

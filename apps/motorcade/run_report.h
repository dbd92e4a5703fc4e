#pragma once

#include <ostream>
#include <string>

#include "session/headless_run.h"
#include "session/run_observer.h"

namespace motorcade {

// Prints run events as text lines, JSON objects (one per line) or not at all. The game's own
// debug-log lines are printed only when `verbose`; its warnings always. Text lines round times
// to a tenth of a second and print floats as short as they read back; JSON keeps full precision.
class EventPrinter {
 public:
  EventPrinter(std::string mode, bool verbose, std::ostream& out)
      : mode_(std::move(mode)), verbose_(verbose), out_(out) {}
  void Print(const RunEvent& event);

 private:
  std::string mode_;
  bool verbose_;
  std::ostream& out_;
};

// A one-line progress bar of the level on a terminal (stderr), redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  void Show(const RunObserver& observer);
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  int lastCells_ = -1;
};

// The end-of-run summary: result, time, money, guards left and hits per car for every level.
void PrintSummary(const RunResult& result, std::ostream& out, bool json);

}  // namespace motorcade

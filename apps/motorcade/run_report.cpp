/*
 * Turns what a headless run reports into text or JSON lines, and draws its progress on standard
 * error. Events are printed as they happen and the summary once at the end, both to the stream the
 * caller passes. The progress bar remembers what it last drew, so it redraws only on a visible
 * change and can be wiped before other output.
 */
#include "run_report.h"

#include <cmath>
#include <cstdio>
#include <iomanip>

#include "engine/core/float_text.h"

namespace motorcade {
namespace {

// Units of 1024 * 1024 bytes, rounded to one decimal: 10000000 bytes are 9.54 and give 9.5.
double Megabytes(uint64_t bytes) {
  return std::round(static_cast<double>(bytes) / (1024.0 * 1024.0) * 10) / 10;
}

// The shortest text that reads back as the same float, in plain decimals.
std::string ShortFloat(float value) {
  return FloatText(value);
}

// A field of a text event line: times to a tenth of a second, other floats as the float they
// are (the game's numbers are 32-bit floats: 187.5, not 187.50000762939453).
std::string TextValue(const std::string& key, const nlohmann::ordered_json& value) {
  // Returned as it is, because dump() would put quotes around it. Integers, booleans and nested
  // values go through dump() below.
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_number_float()) return value.dump();
  const double number = value.get<double>();
  char text[32];
  if (key == "seconds") {
    std::snprintf(text, sizeof text, "%.1f", number);
    return text;
  }
  return ShortFloat(static_cast<float>(number));
}

}  // namespace

void EventPrinter::Print(const RunEvent& e) {
  if (mode_ == "none") return;
  // A log line counts as a warning when its data has the key "warning", whatever the value.
  if (e.type == "log" && !verbose_ && !e.data.contains("warning")) return;
  if (mode_ == "json") {
    nlohmann::ordered_json j;
    j["frame"] = e.frame;
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    j["time"] = std::round(e.time * 1000.0) / 1000.0;
    j["event"] = e.type;
    for (const auto& [key, value] : e.data.items()) j[key] = value;
    out_ << j.dump() << '\n';
    return;
  }
  // setw holds for one item only, while left and right stay set on the stream; hence the switch
  // back to right, which keeps the next line's time aligned. A time of 3.5 prints as "[
  // 3.50s]".
  out_ << '[' << std::fixed << std::setprecision(2) << std::setw(8) << e.time << "s] " << std::left
       << std::setw(12) << e.type << std::right;
  for (const auto& [key, value] : e.data.items()) {
    out_ << ' ' << key << '=' << TextValue(key, value);
  }
  out_ << '\n';
}

void ProgressBar::Show(const RunObserver& observer) {
  if (!enabled_) return;
  const LevelSummary* level = observer.current();
  if (level == nullptr) return;
  constexpr int kWidth = 40;
  // The clamp keeps the cell count within 0..40, so the string below never gets a negative or
  // oversized length.
  const float p = std::clamp(observer.progress(), 0.0f, 1.0f);
  const int cells = static_cast<int>(p * kWidth);
  // One cell is 2.5 %, so the percentage moves only with the cells: 0.50 and 0.51 both give 20
  // cells, and the second is not drawn.
  if (cells == lastCells_ && shown_) return;
  lastCells_ = cells;
  std::string bar(static_cast<std::size_t>(cells), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r%-10s [%s] %3d%%", level->label.c_str(), bar.c_str(),
               static_cast<int>(p * 100));
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!enabled_ || !shown_) return;
  // Sixty blanks cover the 58 columns of a bar whose label has at most ten characters; the last
  // return puts the cursor back at the start.
  std::fprintf(stderr, "\r%*s\r", 60, "");
  std::fflush(stderr);
  shown_ = false;
  lastCells_ = -1;
}

void PrintSummary(const RunResult& result, std::ostream& out, bool json) {
  if (json) {
    nlohmann::ordered_json j;
    j["event"] = "summary";
    j["frames"] = result.frames;
    j["simulated_seconds"] = result.simulatedSeconds;
    j["end_hash"] = result.endHash;
    // Zero means there is no figure, so the key is left out rather than written as 0.
    if (result.residentAfterLevel10 > 0) {
      j["resident_mb_after_level_10"] = Megabytes(result.residentAfterLevel10);
    }
    if (result.residentAfterLastLevel > 0) {
      j["resident_mb_after_last_level"] = Megabytes(result.residentAfterLastLevel);
    }
    for (const LevelSummary& l : result.levels) {
      nlohmann::ordered_json level;
      level["level"] = l.buildIndex;
      level["label"] = l.label;
      level["result"] = l.result;
      level["seconds"] = l.seconds;
      level["money"] = l.moneyPicked;
      level["upgrades_bought"] = l.upgradesBought;
      level["money_spent"] = l.moneySpent;
      level["guards_recruited"] = l.guardsRecruited;
      level["guards_lost"] = l.guardsLost;
      level["guards_left"] = l.guardsLeft;
      level["hits"] = l.hits;
      // The first push turns the missing entry into an array, so a run without levels has no
      // "levels" key.
      j["levels"].push_back(level);
    }
    out << j.dump() << '\n';
    return;
  }
  out << "summary: " << result.levels.size() << " level(s), " << result.frames << " frames, "
      << std::fixed << std::setprecision(1) << result.simulatedSeconds << " simulated seconds\n";
  for (const LevelSummary& l : result.levels) {
    out << "  " << (l.label.empty() ? "scene " + std::to_string(l.buildIndex) : l.label)
        << " (scene " << l.buildIndex << "): " << l.result << " in " << std::setprecision(1)
        << l.seconds << " s, money +" << ShortFloat(l.moneyPicked);
    if (l.upgradesBought > 0) {
      out << ", bought " << l.upgradesBought << " upgrade(s) for " << l.moneySpent;
    }
    out << "; guards: " << l.guardsRecruited << " recruited, " << l.guardsLost << " lost, "
        << l.guardsLeft << " left; hits:";
    if (l.hits.empty()) out << " none";
    // A space before the first car and a comma before later ones: "hits: A 2, B 1".
    const char* separator = " ";
    for (const auto& [car, n] : l.hits) {
      out << separator << car << ' ' << n;
      separator = ", ";
    }
    out << '\n';
  }
  if (result.residentAfterLastLevel > 0) {
    out << "memory: resident " << std::setprecision(1);
    if (result.residentAfterLevel10 > 0) {
      out << Megabytes(result.residentAfterLevel10) << " MB after level 10, ";
    }
    out << Megabytes(result.residentAfterLastLevel) << " MB after the last level\n";
  }
}

}  // namespace motorcade

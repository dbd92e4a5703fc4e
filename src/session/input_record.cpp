/*
 * Turns a recorded run into JSON lines and back: a header, one line for each frame and an end
 * line. Frames leave out members that hold their default, and the reader leaves the default in
 * place when a member is missing. Small helpers check each value before narrowing it and throw
 * without knowing where they are; ReadInputRecord adds the file and line and rethrows as
 * RecordError. The header's frame count and the end line together expose a file that was cut
 * short.
 */
#include "session/input_record.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>

namespace motorcade {
namespace {

// Written to the header and compared on reading, so changing it makes existing records unreadable.
constexpr const char* kFormat = "motorcade-input";

// These names are part of the file format. KeyFromName searches through this function, so each
// spelling lives in one place. A new key needs a case here and an entry in that list: without the
// case it is written as "?", which the reader refuses.
const char* KeyName(Key key) {
  switch (key) {
    case Key::F:
      return "F";
    case Key::Escape:
      return "Escape";
    case Key::Space:
      return "Space";
    case Key::Return:
      return "Return";
  }
  return "?";
}

Key KeyFromName(const std::string& name) {
  for (Key k : {Key::F, Key::Escape, Key::Space, Key::Return}) {
    if (name == KeyName(k)) return k;
  }
  throw std::invalid_argument("unknown key \"" + name + "\"");
}

// Paired with PhaseFromName as KeyName is with KeyFromName, so a new phase also has to be added in
// both.
const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "canceled";
  }
  return "?";
}

TouchPhase PhaseFromName(const std::string& name) {
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                       TouchPhase::Ended, TouchPhase::Canceled}) {
    if (name == PhaseName(p)) return p;
  }
  throw std::invalid_argument("unknown touch phase \"" + name + "\"");
}

// Checked before the narrowing: a double beyond the float range has no float value.
float FiniteFloat(const nlohmann::json& v) {
  if (!v.is_number()) throw std::invalid_argument("expected a number, found " + v.dump());
  const double d = v.get<double>();
  // For example, 1e39 is a finite double but lies above FLT_MAX, about 3.4e38, so it is refused.
  if (!std::isfinite(d) || std::abs(d) > FLT_MAX)
    throw std::invalid_argument("a number is not a finite 32-bit float");
  return static_cast<float>(d);
}

// The member `name` of an object, or a refusal naming it.
const nlohmann::json& Member(const nlohmann::json& j, const char* name) {
  // The library's const operator[] must not be given an absent key, so the test comes first. The
  // returned reference points into `j` and lives no longer than it does.
  if (!j.is_object() || !j.contains(name))
    throw std::invalid_argument(std::string("missing \"") + name + "\"");
  return j[name];
}

// A whole number from `lo` to `hi`: anything else (a fraction, 1e20, a value that would wrap)
// is refused rather than converted.
int64_t WholeNumber(const nlohmann::json& v, const char* name, int64_t lo, int64_t hi) {
  // The parser stores non-negative integers as unsigned, and these are compared as unsigned:
  // 18446744073709551615 read as int64_t would become -1 and pass for a "level", whose `lo` is -1.
  // A `lo` of zero or less is skipped there, since a negative one would turn into a huge unsigned
  // bound. `hi` must not be negative, for the same reason.
  const bool inRange =
      v.is_number_unsigned()
          ? v.get<uint64_t>() <= static_cast<uint64_t>(hi) &&
                (lo <= 0 || v.get<uint64_t>() >= static_cast<uint64_t>(lo))
          : v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
  if (!inRange) {
    throw std::invalid_argument("\"" + std::string(name) + "\" is " + v.dump() +
                                ": expected a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
  }
  return v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>();
}

// A missing flag means false, which matches FrameToJson writing flags just when they are true.
bool Flag(const nlohmann::json& j, const char* name) {
  if (!j.contains(name)) return false;
  if (!j[name].is_boolean())
    throw std::invalid_argument(std::string("\"") + name + "\" must be true or false");
  return j[name].get<bool>();
}

std::string Text(const nlohmann::json& v, const char* name) {
  if (!v.is_string()) throw std::invalid_argument(std::string("\"") + name + "\" must be a string");
  return v.get<std::string>();
}

// The JSON library's messages start with its own code ("[json.exception.type_error.302] ").
std::string WithoutLibraryCode(const std::string& what) {
  // "[json.exception.type_error.302] type must be string" becomes "type must be string". Text
  // without the prefix comes back unchanged, which matters because the reader also passes this
  // file's own messages through here.
  const auto close = what.find("] ");
  return what.starts_with("[json.exception.") && close != std::string::npos ? what.substr(close + 2)
                                                                            : what;
}

// The member `name` of a frame, which must be a list when it is there; null when it is not.
const nlohmann::json* List(const nlohmann::json& j, const char* name) {
  // The pointer refers into `j`, so it must not outlive it. An absent list and an empty one both
  // leave the frame's vector empty.
  if (!j.contains(name)) return nullptr;
  if (!j[name].is_array())
    throw std::invalid_argument(std::string("\"") + name + "\" must be a list");
  return &j[name];
}

// Numbers as the record's reader shows them back: 1e-30, 0.5.
std::string Shown(double value) {
  char text[32];
  // std::to_string would print 1e-30 as 0.000000; %g keeps the exponent and its output fits the
  // buffer.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

Vec2 Vec2FromJson(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 2) throw std::invalid_argument("expected [x, y]");
  return {FiniteFloat(v[0]), FiniteFloat(v[1])};
}

}  // namespace

nlohmann::json FrameToJson(const FrameInput& f) {
  // Starts as an object because a default json value is null: an idle frame has to be written as
  // {}, and FrameFromJson refuses null.
  nlohmann::json j = nlohmann::json::object();
  if (f.pointerPressed) j["press"] = true;
  if (f.pointerReleased) j["release"] = true;
  if (f.pointerHeld) j["held"] = true;
  if (f.pointerPosition != Vec2{}) j["pos"] = {f.pointerPosition.x, f.pointerPosition.y};
  if (f.mouseX != 0) j["mouseX"] = f.mouseX;
  for (const Touch& t : f.touches) {
    // push_back turns the missing member into an array, so "touches" appears when there is at
    // least one touch. Floats widen to double exactly and are printed with enough digits to read
    // back as the same float, which an exact replay depends on.
    j["touches"].push_back({{"id", t.fingerId},
                            {"phase", PhaseName(t.phase)},
                            {"pos", {t.position.x, t.position.y}},
                            {"delta", {t.deltaPosition.x, t.deltaPosition.y}}});
  }
  for (Key k : f.keysPressed) j["keysDown"].push_back(KeyName(k));
  for (Key k : f.keysReleased) j["keysUp"].push_back(KeyName(k));
  return j;
}

// The inverse of FrameToJson. Touches and keys keep their order in the file, and members with
// other names are ignored.
FrameInput FrameFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("expected a frame object");
  FrameInput f;
  f.pointerPressed = Flag(j, "press");
  f.pointerReleased = Flag(j, "release");
  f.pointerHeld = Flag(j, "held");
  if (j.contains("pos")) f.pointerPosition = Vec2FromJson(j["pos"]);
  if (j.contains("mouseX")) f.mouseX = FiniteFloat(j["mouseX"]);
  if (const nlohmann::json* touches = List(j, "touches")) {
    for (const auto& t : *touches) {
      // All four members are required, since the writer puts them in each touch whatever their
      // values.
      f.touches.push_back(
          {static_cast<int>(WholeNumber(Member(t, "id"), "id", INT32_MIN, INT32_MAX)),
           PhaseFromName(Text(Member(t, "phase"), "phase")), Vec2FromJson(Member(t, "pos")),
           Vec2FromJson(Member(t, "delta"))});
    }
  }
  if (const nlohmann::json* keys = List(j, "keysDown")) {
    for (const auto& k : *keys) f.keysPressed.push_back(KeyFromName(Text(k, "keysDown")));
  }
  if (const nlohmann::json* keys = List(j, "keysUp")) {
    for (const auto& k : *keys) f.keysReleased.push_back(KeyFromName(Text(k, "keysUp")));
  }
  return f;
}

// Opening the file empties it at once, so a failed write does not leave the previous record. The
// second check catches errors during writing, such as a full disk; it relies on the flush at the
// end of the stream overload, without which buffered text could still fail after the check.
void WriteInputRecord(const std::filesystem::path& file, const InputRecord& r) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) throw RecordError("cannot write the record file " + file.string());
  WriteInputRecord(out, r);
  if (!out) throw RecordError("cannot write the record file " + file.string());
}

void WriteInputRecord(std::ostream& out, const InputRecord& r) {
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : r.initialStore) {
    // The tag keeps the variant's type, so the reader restores an int as an int and a float as a
    // float without judging by how the number is spelled.
    if (const auto* i = std::get_if<int32_t>(&value)) {
      store[key] = {{"int", *i}};
    } else {
      store[key] = {{"float", std::get<float>(value)}};
    }
  }
  nlohmann::json header = {{"format", kFormat},
                           {"version", InputRecord::kVersion},
                           {"seed", r.seed},
                           {"dt", r.dt},
                           {"level", r.level},
                           {"levels", r.levels},
                           {"buy", r.buy},
                           {"store", store},
                           {"frames", r.frames.size()}};
  out << header.dump() << '\n';
  for (const FrameInput& f : r.frames) out << FrameToJson(f).dump() << '\n';
  out << nlohmann::json{{"end", r.endHash}}.dump() << '\n';
  out.flush();
}

InputRecord ReadInputRecord(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw RecordError("cannot open the input file " + file.string());
  InputRecord r;
  std::string line;
  std::size_t lineNo = 0;
  std::size_t expectedFrames = 0;
  bool sawHeader = false, sawEnd = false;
  // Returns the error for the caller to throw. It captures lineNo by reference and so reports the
  // line being read at that moment.
  auto fail = [&](const std::string& what) -> RecordError {
    return RecordError(file.string() + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // Blank lines are skipped after being counted, so reported numbers match a text editor. Being
    // skipped before the sawEnd test, they are also allowed after the end line.
    if (line.empty()) continue;
    if (sawEnd) throw fail("text after the end line");
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
      // The parser's message can quote the offending text, so its length is capped.
      throw fail("not JSON (" + WithoutLibraryCode(e.what()).substr(0, 200) + ")");
    }
    try {
      if (!sawHeader) {
        if (!j.is_object() || j.value("format", "") != kFormat)
          throw fail("not a motorcade input file (the first line must have \"format\": \"" +
                     std::string(kFormat) + "\")");
        // A version is a whole number: 1.5 is no version of this reader, nor is "1".
        const nlohmann::json& version = Member(j, "version");
        // Tested before the other members, so a record of another version is refused for its
        // version and not for some member it lacks.
        if (!version.is_number_integer() || version.get<int64_t>() != InputRecord::kVersion)
          throw fail("unsupported version " + version.dump() + " (this program reads version " +
                     std::to_string(InputRecord::kVersion) + ")");
        r.seed = static_cast<uint32_t>(WholeNumber(Member(j, "seed"), "seed", 0, UINT32_MAX));
        // The range of --dt: a shorter frame would make the level's frame limit a number no
        // counter holds.
        // Compared as the 32-bit float a run keeps, so that a run of --dt 0.0001 replays.
        const nlohmann::json& dt = Member(j, "dt");
        r.dt = FiniteFloat(dt);
        // The float nearest 0.0001 is about 0.0000999999975, just below the double constant;
        // without the casts the shortest permitted frame would be refused.
        if (!(r.dt >= static_cast<float>(InputRecord::kShortestFrame) &&
              r.dt <= static_cast<float>(InputRecord::kLongestFrame))) {
          throw fail("\"dt\" is " + dt.dump() + ": expected a number from " +
                     Shown(InputRecord::kShortestFrame) + " to " +
                     Shown(InputRecord::kLongestFrame) + " (seconds per frame, as --dt)");
        }
        // -1: scene 0 as a fresh launch opens it.
        r.level = static_cast<int>(WholeNumber(Member(j, "level"), "level", -1, INT32_MAX));
        r.levels = static_cast<int>(WholeNumber(Member(j, "levels"), "levels", 1, INT32_MAX));
        if (!Member(j, "buy").is_boolean()) throw fail("\"buy\" must be true or false");
        r.buy = j["buy"].get<bool>();
        const nlohmann::json& store = Member(j, "store");
        if (!store.is_object()) throw fail("\"store\" must be an object of stored values");
        for (const auto& [key, v] : store.items()) {
          // An entry without "int" must have "float", or Member refuses it. The store key is
          // passed as the name so that a refusal says which value is wrong.
          if (v.is_object() && v.contains("int")) {
            r.initialStore[key] =
                static_cast<int32_t>(WholeNumber(v["int"], key.c_str(), INT32_MIN, INT32_MAX));
          } else {
            r.initialStore[key] = FiniteFloat(Member(v, "float"));
          }
        }
        // The count is compared at the end and not used to reserve memory, so a huge number here
        // allocates nothing.
        expectedFrames = static_cast<std::size_t>(
            WholeNumber(Member(j, "frames"), "frames", 0, std::numeric_limits<int64_t>::max()));
        sawHeader = true;
      } else if (j.is_object() && j.contains("end")) {
        // The member "end" is what tells this line from a frame, so a frame must not gain a member
        // of that name.
        r.endHash = Text(j["end"], "end");
        sawEnd = true;
      } else {
        r.frames.push_back(FrameFromJson(j));
      }
    } catch (const RecordError&) {
      // Errors made by fail already carry the file and line; the handler below would add them a
      // second time.
      throw;
    } catch (const std::exception& e) {
      throw fail(WithoutLibraryCode(e.what()));
    }
  }
  // Reached by a file with no lines or with blank ones alone.
  if (!sawHeader) throw RecordError(file.string() + ": empty input file");
  // A file cut between two lines still parses line by line. The missing end line shows such a cut,
  // and the count also shows frames lost before an intact end line.
  if (!sawEnd || r.frames.size() != expectedFrames)
    throw RecordError(file.string() + ": truncated: the header announces " +
                      std::to_string(expectedFrames) + " frames, the file holds " +
                      std::to_string(r.frames.size()) + (sawEnd ? "" : " and no end line"));
  return r;
}

}  // namespace motorcade

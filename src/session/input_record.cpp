#include "session/input_record.h"

#include <cmath>
#include <fstream>

namespace motorcade {
namespace {

constexpr const char* kFormat = "motorcade-input";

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

float FiniteFloat(const nlohmann::json& v) {
  const float f = v.get<float>();
  if (!std::isfinite(f)) throw std::invalid_argument("a number is not finite");
  return f;
}

Vec2 Vec2FromJson(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 2) throw std::invalid_argument("expected [x, y]");
  return {FiniteFloat(v[0]), FiniteFloat(v[1])};
}

}  // namespace

nlohmann::json FrameToJson(const FrameInput& f) {
  nlohmann::json j = nlohmann::json::object();
  if (f.pointerPressed) j["press"] = true;
  if (f.pointerReleased) j["release"] = true;
  if (f.pointerHeld) j["held"] = true;
  if (f.pointerPosition != Vec2{}) j["pos"] = {f.pointerPosition.x, f.pointerPosition.y};
  if (f.mouseX != 0) j["mouseX"] = f.mouseX;
  for (const Touch& t : f.touches) {
    j["touches"].push_back({{"id", t.fingerId},
                            {"phase", PhaseName(t.phase)},
                            {"pos", {t.position.x, t.position.y}},
                            {"delta", {t.deltaPosition.x, t.deltaPosition.y}}});
  }
  for (Key k : f.keysPressed) j["keysDown"].push_back(KeyName(k));
  for (Key k : f.keysReleased) j["keysUp"].push_back(KeyName(k));
  return j;
}

FrameInput FrameFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("expected a frame object");
  FrameInput f;
  f.pointerPressed = j.value("press", false);
  f.pointerReleased = j.value("release", false);
  f.pointerHeld = j.value("held", false);
  if (j.contains("pos")) f.pointerPosition = Vec2FromJson(j["pos"]);
  if (j.contains("mouseX")) f.mouseX = FiniteFloat(j["mouseX"]);
  if (j.contains("touches")) {
    for (const auto& t : j["touches"]) {
      f.touches.push_back({t.at("id").get<int>(), PhaseFromName(t.at("phase").get<std::string>()),
                           Vec2FromJson(t.at("pos")), Vec2FromJson(t.at("delta"))});
    }
  }
  if (j.contains("keysDown")) {
    for (const auto& k : j["keysDown"]) f.keysPressed.push_back(KeyFromName(k.get<std::string>()));
  }
  if (j.contains("keysUp")) {
    for (const auto& k : j["keysUp"]) f.keysReleased.push_back(KeyFromName(k.get<std::string>()));
  }
  return f;
}

void WriteInputRecord(const std::filesystem::path& file, const InputRecord& r) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) throw RecordError("cannot write the record file " + file.string());
  WriteInputRecord(out, r);
  if (!out) throw RecordError("cannot write the record file " + file.string());
}

void WriteInputRecord(std::ostream& out, const InputRecord& r) {
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : r.initialStore) {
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
  auto fail = [&](const std::string& what) -> RecordError {
    return RecordError(file.string() + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty()) continue;
    if (sawEnd) throw fail("text after the end line");
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
      throw fail(std::string("not JSON (") + e.what() + ")");
    }
    try {
      if (!sawHeader) {
        if (!j.is_object() || j.value("format", "") != kFormat)
          throw fail("not a motorcade input file (the first line must have \"format\": \"" +
                     std::string(kFormat) + "\")");
        if (j.value("version", 0) != InputRecord::kVersion)
          throw fail("unsupported version " + j.value("version", nlohmann::json(0)).dump());
        r.seed = j.at("seed").get<uint32_t>();
        r.dt = FiniteFloat(j.at("dt"));
        if (!(r.dt > 0.0f && r.dt <= 1.0f)) throw fail("dt must be above 0 and at most 1 second");
        r.level = j.at("level").get<int>();
        r.levels = j.at("levels").get<int>();
        r.buy = j.at("buy").get<bool>();
        for (const auto& [key, v] : j.at("store").items()) {
          if (v.contains("int")) {
            r.initialStore[key] = v["int"].get<int32_t>();
          } else {
            r.initialStore[key] = FiniteFloat(v.at("float"));
          }
        }
        expectedFrames = j.at("frames").get<std::size_t>();
        sawHeader = true;
      } else if (j.is_object() && j.contains("end")) {
        r.endHash = j["end"].get<std::string>();
        sawEnd = true;
      } else {
        r.frames.push_back(FrameFromJson(j));
      }
    } catch (const RecordError&) {
      throw;
    } catch (const std::exception& e) {
      throw fail(e.what());
    }
  }
  if (!sawHeader) throw RecordError(file.string() + ": empty input file");
  if (!sawEnd || r.frames.size() != expectedFrames)
    throw RecordError(file.string() + ": truncated: the header announces " +
                      std::to_string(expectedFrames) + " frames, the file holds " +
                      std::to_string(r.frames.size()) + (sawEnd ? "" : " and no end line"));
  return r;
}

}  // namespace motorcade

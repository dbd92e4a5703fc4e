// Input records whose header or frames hold numbers out of range or of the wrong kind: each is
// refused with its file and line, never wrapped, narrowed or passed on as a library message.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "scenario_support.h"
#include "session/input_record.h"

namespace motorcade::scenario {
namespace {

using nlohmann::json;

// Each case has the writer produce a valid record with one default frame, parses its first two
// lines as JSON, damages one value, writes the three lines back and expects the reader to throw.
// Since the rest of the record is as the writer made it, the refusal can be traced to that one
// change.
TEST(InputRecordRefuses, NumbersOutOfRangeWithTheFileAndLine) {
  struct Case {
    const char* what;
    std::function<void(json& header, json& frame)> damage;
    // Compared as a prefix, so a case may stop early, as "1: \"levels\" is -3" does.
    const char* message;  // after "<file>:"
  };
  const Case cases[] = {
      {"a seed of -1", [](json& h, json&) { h["seed"] = -1; },
       "1: \"seed\" is -1: expected a whole number from 0 to 4294967295"},
      {"a seed of 2^32", [](json& h, json&) { h["seed"] = 4294967296u; },
       "1: \"seed\" is 4294967296: expected a whole number from 0 to 4294967295"},
      {"a seed of 1e20", [](json& h, json&) { h["seed"] = 1e20; },
       "1: \"seed\" is 1e+20: expected a whole number"},
      {"no level played", [](json& h, json&) { h["levels"] = 0; },
       "1: \"levels\" is 0: expected a whole number from 1 to 2147483647"},
      {"minus three levels", [](json& h, json&) { h["levels"] = -3; }, "1: \"levels\" is -3"},
      {"a level below -1", [](json& h, json&) { h["level"] = -2; }, "1: \"level\" is -2"},
      {"a stored int beyond 32 bits",
       [](json& h, json&) {
         h["store"]["MaxLevelIndex"] = {{"int", 99999999999}};
       },
       "1: \"MaxLevelIndex\" is 99999999999: expected a whole number from -2147483648 to "
       "2147483647"},
      {"a stored float beyond the float range",
       [](json& h, json&) {
         // 1e39 fits a double, so the JSON text carries it intact, but it is past the largest
         // float, about 3.4e38.
         h["store"]["Money"] = {{"float", 1e39}};
       },
       "1: a number is not a finite 32-bit float"},
      // A frame time takes the range of --dt: one of 1e-30 s made the level's frame limit a
      // number no counter holds.
      {"a frame time of 1e-30 s", [](json& h, json&) { h["dt"] = 1e-30; },
       "1: \"dt\" is 1e-30: expected a number from 0.0001 to 1 (seconds per frame, as --dt)"},
      {"a frame time of 1e-45 s", [](json& h, json&) { h["dt"] = 1e-45; }, "1: \"dt\" is 1e-45"},
      {"a frame time of 2 s", [](json& h, json&) { h["dt"] = 2; }, "1: \"dt\" is 2: expected"},
      {"a version of 1.5", [](json& h, json&) { h["version"] = 1.5; },
       "1: unsupported version 1.5"},
      {"a version that is text", [](json& h, json&) { h["version"] = "1"; },
       "1: unsupported version \"1\""},
      {"keys pressed that are not a list", [](json&, json& f) { f["keysDown"] = "F"; },
       "2: \"keysDown\" must be a list"},
      {"keys released that are an object",
       [](json&, json& f) {
         // A braced list of pairs that each start with a string becomes a JSON object, here
         // {"k":"F"}.
         f["keysUp"] = {{"k", "F"}};
       },
       "2: \"keysUp\" must be a list"},
      {"touches that are one touch, not a list",
       [](json&, json& f) {
         // Four pairs in one outer brace make a single object. The cases below add one more brace
         // to get a list holding one touch, so that the reader gets as far as the touch's fields.
         f["touches"] = {{"id", 1}, {"phase", "began"}, {"pos", {1, 2}}, {"delta", {0, 0}}};
       },
       "2: \"touches\" must be a list"},
      {"a missing seed", [](json& h, json&) { h.erase("seed"); }, "1: missing \"seed\""},
      {"a touch id of 1e20",
       [](json&, json& f) {
         f["touches"] = {{{"id", 1e20}, {"phase", "began"}, {"pos", {1, 2}}, {"delta", {0, 0}}}};
       },
       "2: \"id\" is 1e+20: expected a whole number"},
      {"a touch without a phase",
       [](json&, json& f) {
         f["touches"] = {{{"id", 1}, {"pos", {1, 2}}, {"delta", {0, 0}}}};
       },
       "2: missing \"phase\""},
      {"a press that is not a flag", [](json&, json& f) { f["press"] = 1; },
       "2: \"press\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const auto file = dir.path() / "run.rec";
    InputRecord record;
    record.frames.resize(1);
    WriteInputRecord(file, record);
    std::ifstream in(file);
    std::string headerLine, frameLine, endLine;
    std::getline(in, headerLine);
    std::getline(in, frameLine);
    std::getline(in, endLine);
    json header = json::parse(headerLine);
    json frame = json::parse(frameLine);
    c.damage(header, frame);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is read back.
    std::ofstream(file, std::ios::trunc) << header.dump() << '\n'
                                         << frame.dump() << '\n'
                                         << endLine << '\n';
    // Only RecordError is caught: a JSON library exception that got through would escape the test
    // body and fail it.
    try {
      (void)ReadInputRecord(file);
      ADD_FAILURE() << "accepted";
    } catch (const RecordError& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so 0 means `what` begins
      // with the file, line and message.
      EXPECT_EQ(what.rfind(file.string() + ":" + c.message, 0), 0u) << what;
      // The prefix leaves the tail unchecked, and library text could be appended there.
      EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace motorcade::scenario

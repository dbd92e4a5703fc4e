/*
 * Field calls collect their keys in known_, so Done must come last: it refuses the first member
 * that none of them named.
 */
#include "engine/content/record_reader.h"

namespace motorcade {

RecordReader::RecordReader(const nlohmann::json& value, FieldReader& reader)
    : value_(value), reader_(reader) {
  if (!value_.is_object()) reader_.Fail("an object of named members");
}

void RecordReader::Done() {
  for (const auto& [key, member] : value_.items()) {
    if (known_.contains(key)) continue;
    std::string expected = "one of the members";
    const char* separator = " ";
    for (const auto& k : known_) {
      expected += separator + k;
      separator = ", ";
    }
    // No LeaveKey follows, because Fail does not return.
    reader_.EnterKey(key);
    reader_.Fail(expected + " (there is no member \"" + key + "\")");
  }
}

}  // namespace motorcade

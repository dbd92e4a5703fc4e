#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/field_codec.h"

namespace motorcade {

// Reads a JSON object member by member into a plain record (an asset, a row of a table), with
// the field codecs, so errors carry the member's pointer. Members left out keep the record's
// construction defaults; Done() refuses members the record does not have.
//
//   RecordReader rec(value, reader);
//   rec.Field("val", row.val).Field("money", row.money).Done();
class RecordReader {
 public:
  RecordReader(const nlohmann::json& value, FieldReader& reader);

  template <class T>
  RecordReader& Field(const std::string& key, T& out) {
    known_.insert(key);
    if (auto it = value_.find(key); it != value_.end()) {
      reader_.EnterKey(key);
      FieldCodec<T>::Read(*it, out, reader_);
      reader_.LeaveKey();
    }
    return *this;
  }
  // Refuses a member that no Field call named.
  void Done();

 private:
  const nlohmann::json& value_;
  FieldReader& reader_;
  std::set<std::string> known_;
};

}  // namespace motorcade

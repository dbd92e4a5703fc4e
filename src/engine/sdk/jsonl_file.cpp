#include "engine/sdk/jsonl_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "engine/core/float_text.h"

namespace motorcade {

JsonlFile::JsonlFile(const std::filesystem::path& folder, const std::string& fileName,
                     Durability durability)
    : path_(folder / fileName), durability_(durability) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    throw std::runtime_error("cannot create the data folder '" + folder.string() + "' for '" +
                             path_.string() + "': " + ec.message());
  }
  // O_APPEND puts each write at the current end of the file, so lines from earlier runs are kept.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw std::runtime_error("cannot open '" + path_.string() +
                             "' for appending: " + std::strerror(errno));
  }
}

JsonlFile::~JsonlFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t JsonlFile::Append(std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    // A signal interrupted the call before any byte was written, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failing_) {
        std::cerr << "cannot write to '" << path_.string()
                  << "': " << (n < 0 ? std::strerror(errno) : "nothing written")
                  << "; the unwritten lines are kept for the next write\n";
      }
      failing_ = true;
      return written;
    }
    written += static_cast<std::size_t>(n);
  }
  if (durability_ == Durability::kPowerLoss && written > 0) ::fdatasync(fd_);
  // Reached only when every byte was taken; the next failure is then reported again.
  failing_ = false;
  return written;
}

nlohmann::ordered_json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  // Widened through the float's shortest decimal form, so the file shows 0.1 for 0.1f rather
  // than 0.10000000149011612 and 1e+20 for 1e20f rather than 1.0000000200408773e+20, and the
  // text still reads back to the same float.
  return ShortestAsDouble(value);
}

nlohmann::ordered_json ParamsToJson(const SdkParams& params) {
  auto object = nlohmann::ordered_json::object();
  // A key added twice keeps its first position in the object and takes the last value.
  for (const auto& [key, value] : params.entries()) {
    // Clang 14 (the fuzz build) cannot capture a structured binding: the key is named anew.
    std::visit(
        [&object, &name = key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, float>) {
            object[name] = FloatToJson(v);
          } else {
            object[name] = v;
          }
        },
        value);
  }
  return object;
}

std::string UtcNowIso8601() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // strftime stops at whole seconds, so the milliseconds come from the same `now`: 12345 ms since
  // the epoch leaves 345.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char withMillis[48];
  std::snprintf(withMillis, sizeof withMillis, "%.*s.%03dZ", static_cast<int>(n), text,
                static_cast<int>(millis < 0 ? millis + 1000 : millis));
  return withMillis;
}

namespace {

// Appends `value` as JSON text. Every float in these files is a 32-bit float, written from the
// float: the library's own search for a double's shortest digits misses them for about one
// float in twenty (it writes 3.4635711e-35 as 3.4635711000000003e-35). The rest is the library's.
void AppendJson(std::string& out, const nlohmann::ordered_json& value) {
  using Json = nlohmann::ordered_json;
  const auto dump = [](const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  switch (value.type()) {
    case Json::value_t::object: {
      out.push_back('{');
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out.push_back(',');
        out.append(dump(Json(it.key()))).push_back(':');
        AppendJson(out, it.value());
      }
      out.push_back('}');
      break;
    }
    case Json::value_t::array: {
      out.push_back('[');
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out.push_back(',');
        AppendJson(out, *it);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::number_float: {
      const auto number = static_cast<float>(value.get<double>());
      out.append(std::isfinite(number) ? FloatJsonText(number) : "null");
      break;
    }
    default:
      out.append(dump(value));
  }
}

}  // namespace

std::string ToJsonLine(const nlohmann::ordered_json& line) {
  std::string text;
  AppendJson(text, line);
  return text.append("\n");
}

}  // namespace motorcade

#include "engine/content/content_folder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/content/content_error.h"

namespace motorcade {

std::string ContentFolder::Normalise(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return {};
  const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
  if (path.is_absolute() || path.has_root_name() || path.empty()) return {};
  for (const auto& part : path) {
    if (part == "..") return {};
  }
  std::string normal = path.generic_string();
  if (normal == "." || normal.ends_with('/')) return {};
  return normal;
}

bool ContentFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / name, ec);
}

nlohmann::json ContentFolder::Read(const std::string& name) const {
  std::ifstream in(root_ / name, std::ios::binary);
  if (!in) throw ContentError(name, "", "cannot read the file; expected a readable JSON file");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(name, text.str());
}

namespace {

// Tracks where the parser is (a JSON pointer) and refuses a key that appears twice in one
// object: the library keeps the last value, so an edit to the first would silently do nothing.
class DuplicateKeys {
 public:
  explicit DuplicateKeys(const std::string& file) : file_(file) {}

  bool operator()(int, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        Entered();
        frames_.push_back({event == Event::array_start, -1, {}, {}});
        break;
      case Event::object_end:
      case Event::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Event::key: {
        Frame& top = frames_.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) {
          throw ContentError(file_, Pointer(),
                             "duplicate key \"" + top.key +
                                 "\": each key may appear once in its object (the last value "
                                 "would silently win)");
        }
        break;
      }
      case Event::value:
        Entered();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    int index;
    std::string key;
    std::set<std::string> keys;
  };
  void Entered() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  std::string Pointer() const {
    std::string pointer;
    for (const Frame& f : frames_) {
      std::string part = f.array ? std::to_string(f.index) : f.key;
      for (std::size_t at = 0; (at = part.find_first_of("~/", at)) != std::string::npos; at += 2)
        part.replace(at, 1, part[at] == '~' ? "~0" : "~1");
      pointer += "/" + part;
    }
    return pointer;
  }

  const std::string& file_;
  std::vector<Frame> frames_;
};

// The library's messages quote the text they last read, which may be megabytes of whitespace
// before a stray byte: keep the quote's last characters only.
std::string ShortExcerpt(std::string detail) {
  constexpr std::size_t kQuoted = 40;
  const std::string mark = "last read: '";
  const auto open = detail.find(mark);
  const auto close = detail.rfind('\'');
  if (open != std::string::npos && close > open + mark.size() + kQuoted) {
    const std::size_t from = close - kQuoted;
    detail = detail.substr(0, open + mark.size()) + "..." + detail.substr(from);
  }
  if (detail.size() > 300) detail = detail.substr(0, 300) + "...";
  return detail;
}

}  // namespace

nlohmann::json ContentFolder::Parse(const std::string& name, const std::string& text) {
  // The position (counted from 0) as line and column (counted from 1).
  auto refuse = [&](std::size_t end, const std::string& what) {
    end = std::min(end, text.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    // The library's message starts with its own prefix; keep what follows it.
    std::string detail = what;
    if (const auto colon = detail.find(": "); colon != std::string::npos) {
      detail = detail.substr(colon + 2);
    } else if (const auto close = detail.find("] "); close != std::string::npos) {
      detail = detail.substr(close + 2);
    }
    throw ContentError::NotJson(name, line, static_cast<int>(end - lineStart) + 1,
                                ShortExcerpt(detail));
  };
  try {
    DuplicateKeys duplicates(name);
    return nlohmann::json::parse(text, std::ref(duplicates));
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and points at the character that could not be read.
    refuse(e.byte == 0 ? 0 : e.byte - 1, e.what());
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double; the message quotes it, which locates it.
    const std::string what = e.what();
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    std::size_t at = 0;
    if (open != std::string::npos && close > open) {
      at = text.find(what.substr(open + 1, close - open - 1));
      if (at == std::string::npos) at = 0;
    }
    refuse(at, what);
  }
  return {};
}

std::vector<std::string> ContentFolder::ListJson(const std::string& folder) const {
  std::vector<std::string> names;
  std::error_code ec;
  const auto base = root_ / folder;
  if (!std::filesystem::is_directory(base, ec)) return names;
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") {
      names.push_back(std::filesystem::relative(it->path(), root_).generic_string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace motorcade

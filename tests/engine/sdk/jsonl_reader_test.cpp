/*
 * Writes small text files and checks what ReadJsonLines returns or throws for them. Good input
 * gives one object per non-blank line, while bad input raises a std::runtime_error that begins its
 * complaint with the file and the line number.
 */
#include "engine/sdk/jsonl_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace motorcade {
namespace {

using ::testing::HasSubstr;

// Binary mode keeps the line ends exactly as given. Each call replaces the same file in the
// folder.
std::filesystem::path WriteFile(const TempFolder& folder, const std::string& text) {
  const auto file = folder.path() / "lines.jsonl";
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(ReadJsonLines, KeepsKeyOrderAndSkipsBlankLines) {
  TempFolder folder;
  const auto file = WriteFile(folder, "{\"b\":1,\"a\":2.0}\n\n{\"c\":\"x\"}\n");
  const auto lines = ReadJsonLines(file);
  ASSERT_EQ(lines.size(), 2u);
  // The first key is "b", as written; sorted keys would put "a" first.
  EXPECT_EQ(lines[0].begin().key(), "b");
  EXPECT_TRUE(lines[0]["a"].is_number_float());
  EXPECT_EQ(lines[1]["c"], "x");
}

TEST(ReadJsonLines, NamesTheFileAndLineOfABadLine) {
  struct Case {
    const char* text;
    // Follows the file path directly, as in "lines.jsonl:2: expected a JSON object, found array".
    // Line numbers count from 1.
    const char* message;
  };
  const Case cases[] = {
      {"{\"seq\":1}\n{\"seq\":2}\n{\"seq\":3,\"op\":\"ev", ":3: malformed JSON"},  // torn tail
      {"{\"seq\":1}\n[1,2]\n", ":2: expected a JSON object, found array"},
      {"{\"seq\":1} {\"seq\":2}\n", ":1: malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    const auto file = WriteFile(folder, c.text);
    try {
      (void)ReadJsonLines(file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The bad line fails the whole read, even when good lines come before it.
      EXPECT_THAT(e.what(), HasSubstr(file.string() + c.message));
    }
  }
}

TEST(ReadJsonLines, NamesAFileThatCannotBeOpened) {
  TempFolder folder;
  const auto missing = folder.path() / "missing.jsonl";
  try {
    (void)ReadJsonLines(missing);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr(missing.string()));
  }
}

}  // namespace
}  // namespace motorcade

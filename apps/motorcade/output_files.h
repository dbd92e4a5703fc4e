#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace motorcade {

// Output files are opened before the first frame, so that a run that cannot keep its results
// stops before it plays. Each returns an error message that names the file and what it is for
// ("the record file /x/y cannot be written: No such file or directory"), or nothing.

// Opens `path` for writing from the start (its old contents go).
std::optional<std::string> OpenOutput(const std::string& what, const std::string& path,
                                      std::ofstream& out);
// Makes sure `path` can be written, without changing it: a file made for the test is removed.
std::optional<std::string> CheckWritable(const std::string& what, const std::string& path);

}  // namespace motorcade

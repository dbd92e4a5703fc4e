#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace motorcade {

// Output files are opened before the first frame, so that a run that cannot keep its results
// stops before it plays. Each returns an error message that names the file and what it is for
// ("the record file /x/y cannot be written: No such file or directory"), or nothing.

// Opens `path` for writing from the start (its old contents go).
std::optional<std::string> OpenOutput(const std::string& what, const std::string& path,
                                      std::ofstream& out);
// Makes sure `path` can be written, without changing it: a file made for the test is removed.
std::optional<std::string> CheckWritable(const std::string& what, const std::string& path);

// The player's files in `dataDir`: the store, the -wal and -shm files SQLite keeps beside it,
// and the two SDK files. No output file may be one of them.
std::vector<std::filesystem::path> PlayerFiles(const std::filesystem::path& dataDir);

// Whether two paths name one file: the same device and inode, whatever links and names lead to
// it; for a file not made yet, the same name in the same folder (so that a run cannot make the
// store's -wal file before the store does).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Refuses `path` as the output `what` when it is one of the player's files in `dataDir`, before
// anything is opened for writing.
std::optional<std::string> RefusePlayerFile(const std::string& what, const std::string& path,
                                            const std::filesystem::path& dataDir);

// The data folder a command will use: `chosen`, or the user's own when none was given (empty
// when the environment names none; the session then says why).
std::filesystem::path DataDirOf(const std::string& chosen);

}  // namespace motorcade

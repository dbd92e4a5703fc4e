/*
 * Opens or probes the files a command writes and keeps them apart from the player's own files.
 * RefusePlayerFile has to come before OpenOutput, because opening empties the file at once. It
 * compares the path with each player file by identity and not by spelling, so links and different
 * names for one file are caught. An empty result means no objection; otherwise the text is the
 * message to show.
 */
#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_social.h"
#include "engine/store/data_dir.h"
#include "engine/store/key_value_store.h"

namespace motorcade {
namespace {

std::string Refusal(const std::string& what, const std::string& path, int error) {
  return "the " + what + " " + path + " cannot be written: " + std::strerror(error);
}

// What a file is: its device and inode when it exists, else its folder's and its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for a file that exists
  bool operator==(const FileIdentity&) const = default;
};

// Gives nothing when the folder itself cannot be examined.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return FileIdentity{status.st_dev, status.st_ino, {}};
  // A link to a file not made yet makes that file: follow it to the name it would make.
  std::filesystem::path target = path;
  // The limit ends the walk when links point at each other in a circle.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) break;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) break;
    // A relative link counts from the folder that holds it: /a/link to ../b/f becomes /a/../b/f.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  std::filesystem::path folder = target.parent_path();
  // A bare name such as out.json has no parent path and lies in the working directory.
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, target.filename().string()};
}

}  // namespace

std::optional<std::string> OpenOutput(const std::string& what, const std::string& path,
                                      std::ofstream& out) {
  // Cleared first so that an older error is not reported as the cause; if the stream fails without
  // setting errno, EIO stands in.
  errno = 0;
  out.open(path, std::ios::trunc);
  if (!out) return Refusal(what, path, errno != 0 ? errno : EIO);
  return std::nullopt;
}

std::optional<std::string> CheckWritable(const std::string& what, const std::string& path) {
  // Neither creates nor truncates, so an existing file keeps its contents.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (errno != ENOENT) return Refusal(what, path, errno);
  // O_EXCL fails if the file has appeared since the first open, so the unlink below removes only a
  // file made here.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Refusal(what, path, errno);
  ::close(fd);
  ::unlink(path.c_str());
  return std::nullopt;
}

std::vector<std::filesystem::path> PlayerFiles(const std::filesystem::path& dataDir) {
  const std::filesystem::path store = dataDir / kStoreFileName;
  // The suffixes extend the store's file name, so they are added to the string and not joined as
  // path parts.
  return {store, store.string() + "-wal", store.string() + "-shm",
          dataDir / JsonlAnalytics::kFileName, dataDir / JsonlSocial::kFileName};
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto first = IdentityOf(a);
  // Two paths without an identity would compare equal, so the first must have one.
  return first && first == IdentityOf(b);
}

std::optional<std::string> RefusePlayerFile(const std::string& what, const std::string& path,
                                            const std::filesystem::path& dataDir) {
  // With no data folder the player files would become bare names in the working directory and
  // refuse unrelated outputs there.
  if (dataDir.empty()) return std::nullopt;
  for (const std::filesystem::path& file : PlayerFiles(dataDir)) {
    if (!SameFile(path, file)) continue;
    return "the " + what + " " + path + " is one of the player's files (" + file.string() +
           "); give a file outside the data folder's store and SDK files";
  }
  return std::nullopt;
}

std::filesystem::path DataDirOf(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  try {
    return DefaultDataDir();
  } catch (const StoreError&) {
    // An empty path makes RefusePlayerFile accept the output, leaving the missing folder for the
    // session to report.
    return {};
  }
}

}  // namespace motorcade

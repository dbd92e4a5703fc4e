#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "session/input_record.h"

namespace motorcade {

class WatchedStore;

// One line of a store journal: a write about to be made, or the same write once committed; or a
// step of a transaction (opened, about to commit, committed, rolled back). A write inside a
// transaction is "committed" into the transaction: it reaches the disk with the transaction.
struct JournalEntry {
  enum class Kind { Write, Open, Committing, Committed, RolledBack };
  Kind kind = Kind::Write;
  bool committed = false;
  std::string key;
  StoredValue value;
};

// Appends every write of a session's store to a file, as it happens: a "begin" line just before
// the write and a "done" line once the store has committed it. Each line goes out with one
// write(2), unbuffered, so a program killed at any moment leaves every line it finished and
// at most a cut last one. The crash test reads it to learn which values reached the store.
//
// Lines: `begin|done i VALUE KEY` for an int, `begin|done f HEXBITS KEY` for a float (its bits
// as 8 hex digits, exact); `tx open|commit|done|undo` for the steps of a transaction.
//
// For the crash test, MOTORCADE_JOURNAL_KILL_AT=N makes the program kill itself with SIGKILL
// right after the journal's N-th line (counted from 1 in this run), so that a kill can be
// placed at every step of a purchase.
class StoreJournal {
 public:
  // Throws std::runtime_error when the file cannot be opened for appending.
  StoreJournal(const std::filesystem::path& path, WatchedStore& store);
  ~StoreJournal();
  StoreJournal(const StoreJournal&) = delete;
  StoreJournal& operator=(const StoreJournal&) = delete;

  // The reason the first line that could not be written was lost (errno), or 0: the run goes
  // on, since the player loses nothing, and reports the journal as incomplete at its end.
  [[nodiscard]] int writeError() const { return writeError_; }

 private:
  void Append(const std::string& line);

  WatchedStore& store_;
  int fd_ = -1;
  int listener_ = 0;
  int transactionListener_ = 0;
  long lines_ = 0;
  long killAt_ = 0;  // 0: never
  int writeError_ = 0;
};

// The whole lines of a journal, oldest first; a cut last line is left out.
std::vector<JournalEntry> ReadStoreJournal(const std::filesystem::path& path);

}  // namespace motorcade

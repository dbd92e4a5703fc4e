/*
 * Turns a store's write and transaction notifications into text lines in an append-only file, and
 * parses such a file back into entries. The constructor opens the file and registers two listeners
 * on the store; both end in Append, so writes and transaction steps share one line order and one
 * line count. ReadStoreJournal needs no live journal: it works from the path alone and must accept
 * exactly the formats that the listeners produce.
 */
#include "session/store_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/bit_cast.h"
#include "session/watched_store.h"

namespace motorcade {

StoreJournal::StoreJournal(const std::filesystem::path& path, WatchedStore& store) : store_(store) {
  // O_APPEND keeps the lines of earlier runs, so a reader gets those first; lines_ still starts at
  // 0 for each journal object.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw std::runtime_error("cannot open the store journal " + path.string() + ": " +
                             std::strerror(errno));
  }
  if (const char* at = std::getenv("MOTORCADE_JOURNAL_KILL_AT")) killAt_ = std::atol(at);
  listener_ =
      store_.AddListener([this](std::string_view key, const StoredValue& value, bool committed) {
        char head[48];
        if (const auto* i = std::get_if<int32_t>(&value)) {
          std::snprintf(head, sizeof head, "%s i %d ", committed ? "done" : "begin", *i);
        } else {
          // The bit pattern survives the trip through text exactly: 1.5f is written as 3fc00000,
          // and the reader turns it back into 1.5f.
          std::snprintf(head, sizeof head, "%s f %08x ", committed ? "done" : "begin",
                        BitCast<uint32_t>(std::get<float>(value)));
        }
        std::string line = head;
        line.append(key);
        line += '\n';
        Append(line);
      });
  transactionListener_ = store_.AddTransactionListener([this](WatchedStore::TransactionStep step) {
    switch (step) {
      case WatchedStore::TransactionStep::Open:
        return Append("tx open\n");
      case WatchedStore::TransactionStep::Committing:
        return Append("tx commit\n");
      case WatchedStore::TransactionStep::Committed:
        return Append("tx done\n");
      case WatchedStore::TransactionStep::RolledBack:
        return Append("tx undo\n");
    }
  });
}

void StoreJournal::Append(const std::string& line) {
  // A journal that cannot be written loses the test its evidence, not the player anything: the
  // first failure is kept for the run to report.
  const ssize_t written = ::write(fd_, line.data(), line.size());
  // A short write sets no errno, so ENOSPC stands in for it. Later failures leave the first reason
  // in place.
  if (writeError_ == 0 && written != static_cast<ssize_t>(line.size()))
    writeError_ = written < 0 ? errno : ENOSPC;
  // Counting comes after the write, so line N is already in the file when the signal is raised.
  // The count is at least 1 here, so a killAt_ of 0 never matches.
  if (++lines_ == killAt_) ::raise(SIGKILL);
}

StoreJournal::~StoreJournal() {
  // Both listeners capture this, so they go before the descriptor closes. The store numbers both
  // kinds from one counter, so each call removes just one.
  store_.RemoveListener(listener_);
  store_.RemoveListener(transactionListener_);
  ::close(fd_);
}

std::vector<JournalEntry> ReadStoreJournal(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty text and gives an empty list.
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<JournalEntry> entries;
  std::size_t start = 0;
  // Only lines closed by their newline count: the one a kill cut short has none.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::istringstream line(text.substr(start, end - start));
    std::string state;
    std::string type;
    std::string number;
    line >> state >> type;
    if (state == "tx") {
      using Kind = JournalEntry::Kind;
      JournalEntry entry;
      if (type == "open") entry.kind = Kind::Open;
      if (type == "commit") entry.kind = Kind::Committing;
      if (type == "done") entry.kind = Kind::Committed;
      if (type == "undo") entry.kind = Kind::RolledBack;
      // An unknown step leaves kind at its default, Write, and the line is dropped.
      if (entry.kind != Kind::Write) entries.push_back(std::move(entry));
      continue;
    }
    line >> number;
    line.get();  // the space before the key
    JournalEntry entry;
    // Takes the rest of the line, so a key containing spaces stays whole.
    std::getline(line, entry.key);
    if ((state != "begin" && state != "done") || (type != "i" && type != "f") || !line.eof())
      continue;
    entry.committed = state == "done";
    if (type == "i") {
      entry.value = static_cast<int32_t>(std::stol(number));
    } else {
      entry.value = BitCast<float>(static_cast<uint32_t>(std::stoul(number, nullptr, 16)));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace motorcade

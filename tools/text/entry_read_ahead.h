#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/entry_identity.h"
#include "platform/os/job_pool.h"
#include "platform/os/open_folder.h"
#include "platform/text/text_file_search.h"
#include "platform/text/text_wrap.h"

namespace qm {

// Reads the entries of a folder ahead of a loop that takes them one by one in listing order:
// readers on a job pool search a .txt entry for the terms and convert a .docx entry (not
// "~$...") to its wrapped text, up to a window of entries past the one the loop is at. Only
// regular files are read ahead (never a link, a folder or a pipe: the loop's own moves could
// change where those lead); an entry the readers left or have not reached is read in place
// when the loop asks for it, and so is one that changed since it was read. The documents being converted or
// waiting for the loop take at most kDocumentBudget bytes of packed size, besides the one the loop waits for,
// so memory stays bounded. A failure is kept and rethrown to the loop as reading in place throws it: what the
// loop gets is exactly what reading the entry when it asks would give.
class EntryReadAhead {
 public:
  static constexpr std::uint64_t kDocumentBudget = 64ull << 20;

  // names[i] is the entry's name in folder, paths[i] the path it is read by. The loop looks at
  // the entries through folder, which outlives this.
  EntryReadAhead(const OpenFolder& folder, std::vector<std::string> names, std::vector<std::string> paths,
                 std::string encoding, std::vector<std::string> terms);
  ~EntryReadAhead();
  EntryReadAhead(const EntryReadAhead&) = delete;
  EntryReadAhead& operator=(const EntryReadAhead&) = delete;

  // Whether the entry at index is a folder or a link to one, as it is now. The look at it (a link
  // not followed) is kept for what the loop asks of the same index next: the entry is taken as
  // read ahead only when it is still the file the look found, and identityOf gives that look.
  bool isFolder(std::size_t index);
  // The entry at index as the last look at it found it (looking now when there was none), or
  // nothing when no entry was there.
  const std::optional<EntryIdentity>& identityOf(std::size_t index);
  // Lets go of the last look: what the loop asks next looks at the entry anew, for the files
  // may have changed since (the loop let other work run).
  void forgetLook() { lookedIndex_.reset(); }
  // Whether the .txt entry at index holds a term, as TextFileSearch::holdsAny says. Indexes
  // asked for only ever grow.
  bool textHoldsATerm(std::size_t index);
  // The wrapped text of the .docx entry at index, as docxToWrappedText gives it.
  WrappedText documentText(std::size_t index);

 private:
  enum class State { unread, reading, done, inPlace };
  struct Slot {
    State state = State::unread;
    std::uint64_t cost = 0;  // packed bytes taken from the budget
    EntryIdentity identity;  // of the file as it was before it was read
    bool abandoned = false;  // the loop no longer wants what the reader at it finds
    bool matched = false;
    WrappedText text;
    std::exception_ptr failure;
  };

  Slot* awaited(std::size_t index, bool waitForReader);
  void readAhead();
  void read(std::size_t index, std::unique_lock<std::mutex>& lock, TextFileSearch& search);

  const OpenFolder& folder_;
  std::vector<std::string> names_;
  std::vector<std::string> paths_;
  std::string encoding_;
  std::vector<std::string> terms_;
  unsigned readers_;
  std::size_t window_;
  // The loop's own search, for the files it reads in place.
  std::unique_ptr<TextFileSearch> loopSearch_;
  // The loop's last look at an entry, and the entry's index.
  std::optional<std::size_t> lookedIndex_;
  std::optional<EntryIdentity> looked_;
  std::mutex mutex_;                   // guards everything below
  std::condition_variable workAhead_;  // the readers wait for the window or the budget
  std::condition_variable entryDone_;  // the loop waits for its entry
  std::vector<Slot> slots_;
  std::size_t nextToClaim_ = 0;
  std::size_t nextToRelease_ = 0;
  std::size_t limit_ = 0;  // the readers claim entries below it
  std::size_t awaitedIndex_;
  std::uint64_t heldCost_ = 0;
  std::size_t waitingReaders_ = 0;
  bool stopping_ = false;
  JobPool pool_;  // last: its readers stop before what they use goes
};

}  // namespace qm

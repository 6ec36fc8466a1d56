#include "tools/text/entry_read_ahead.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/os/entry_identity.h"
#include "platform/os/files.h"
#include "platform/os/processors.h"
#include "platform/os/utf8_path.h"
#include "tools/text/docx_text.h"

namespace qm {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

bool isTextName(const std::string& name) { return name.ends_with(".txt"); }

bool isDocumentName(const std::string& name) { return name.ends_with(".docx") && !name.starts_with("~$"); }

std::uint64_t packedSize(const std::string& path) {
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(pathFromUtf8(path), failed);
  return failed ? 0 : size;
}

// A reader searches a text file in less time than the loop takes to trace and sort it, so a few
// readers keep well ahead of the loop, and more would only cost their start and their share of
// the lock; converting a document takes far longer, so documents get a reader per processor.
unsigned readersFor(const std::vector<std::string>& names) {
  const bool documents = std::any_of(names.begin(), names.end(), isDocumentName);
  return std::clamp(usableProcessors(), 1u, documents ? 8u : 4u);
}

// The window, in entries per reader. The readers are woken to go on each time the loop has
// passed half of it, and on a busy machine a wake-up can take longer than the loop takes for
// dozens of text files: the other half must last that long, or the loop catches up with them
// and reads in place. A text file's slot holds one flag, and what the documents hold is
// bounded by the budget, so a wide window costs no memory to speak of.
constexpr std::size_t kEntriesPerReader = 64;

}  // namespace

EntryReadAhead::EntryReadAhead(const OpenFolder& folder, std::vector<std::string> names,
                               std::vector<std::string> paths, std::string encoding,
                               std::vector<std::string> terms)
    : folder_(folder),
      names_(std::move(names)),
      paths_(std::move(paths)),
      encoding_(std::move(encoding)),
      terms_(std::move(terms)),
      readers_(readersFor(names_)),
      window_(kEntriesPerReader * readers_),
      slots_(paths_.size()),
      awaitedIndex_(kNone),
      pool_(readers_) {
  pool_.submitAll(std::vector<std::function<void()>>(readers_, [this] { readAhead(); }));
}

EntryReadAhead::~EntryReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workAhead_.notify_all();
}

// A reader: claims the entries in order while they are inside the window, and reads each
// once the budget has room for it (or the loop waits for it).
// Each reader keeps a search of its own, so that searching a text file takes no lock.
void EntryReadAhead::readAhead() {
  TextFileSearch search(encoding_, terms_);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (nextToClaim_ >= std::min(limit_, slots_.size())) {
      ++waitingReaders_;
      workAhead_.wait(lock);
      --waitingReaders_;
      continue;
    }
    const std::size_t index = nextToClaim_++;
    if (isTextName(names_[index]) || isDocumentName(names_[index])) read(index, lock, search);
  }
}

// Reads the entry at index into its slot, or marks it to be read in place; the lock is held
// on entry and on return, and let go while the file is read. A document takes the lock once
// more in between, to wait for room in the budget; a text file, which takes none, is read
// straight after its identity.
void EntryReadAhead::read(std::size_t index, std::unique_lock<std::mutex>& lock, TextFileSearch& search) {
  Slot& slot = slots_[index];
  slot.state = State::reading;
  const std::string& path = paths_[index];
  lock.unlock();
  Slot result;
  const std::optional<EntryIdentity> identity = identityAt(path);
  result.state = identity && identity->regular ? State::done : State::inPlace;
  if (identity) result.identity = *identity;
  const bool isDocument = result.state == State::done && isDocumentName(names_[index]);
  const std::uint64_t cost = isDocument ? packedSize(path) : 0;
  if (cost > 0) {
    lock.lock();
    ++waitingReaders_;
    workAhead_.wait(lock, [&] {
      return stopping_ || slot.abandoned || heldCost_ + cost <= kDocumentBudget || awaitedIndex_ == index;
    });
    --waitingReaders_;
    heldCost_ += cost;
    slot.cost = cost;
    if (stopping_ || slot.abandoned) result.state = State::inPlace;
    lock.unlock();
  }
  if (result.state == State::done) {
    try {
      if (isDocument) {
        result.text = docxToWrappedText(path);
      } else {
        result.matched = search.holdsAny(path);
      }
    } catch (...) {
      result.failure = std::current_exception();
    }
  }
  lock.lock();
  if (slot.abandoned) {  // the loop read it in place or passed it: nothing to keep
    heldCost_ -= std::exchange(slot.cost, 0);
    if (waitingReaders_ > 0) workAhead_.notify_all();
    slot.state = State::inPlace;
    return;
  }
  slot.matched = result.matched;
  slot.text = std::move(result.text);
  slot.failure = std::move(result.failure);
  slot.identity = result.identity;
  slot.state = result.state;
  if (awaitedIndex_ == index) entryDone_.notify_one();
}

// Lets go of the entries before index, moves the window on, and gives the entry at index as
// its reader left it; nullptr when it is to be read in place: no reader took it, a reader is
// still at it and waitForReader is false (a text file is searched sooner than a busy machine
// wakes a loop that waits), or it is no longer the file that was read (changed or replaced).
EntryReadAhead::Slot* EntryReadAhead::awaited(std::size_t index, bool waitForReader) {
  std::unique_lock lock(mutex_);
  const auto waitFor = [&](std::size_t entry) {
    awaitedIndex_ = entry;
    if (waitingReaders_ > 0) workAhead_.notify_all();
    entryDone_.wait(lock, [&] {
      const State state = slots_[entry].state;
      return state != State::reading;
    });
    awaitedIndex_ = kNone;
  };
  bool budgetFreed = false;
  for (; nextToRelease_ < index; ++nextToRelease_) {
    Slot& passed = slots_[nextToRelease_];
    if (passed.state == State::reading) {
      passed.abandoned = true;  // its reader lets go of it
      continue;
    }
    budgetFreed = budgetFreed || passed.cost > 0;
    heldCost_ -= std::exchange(passed.cost, 0);
    passed.text = {};
    passed.failure = nullptr;
  }
  nextToRelease_ = index + 1;
  if (limit_ < index + window_ / 2) {
    limit_ = index + window_;
    budgetFreed = true;
  }
  if (budgetFreed && waitingReaders_ > 0) workAhead_.notify_all();
  Slot& slot = slots_[index];
  if (slot.state == State::unread) {
    nextToClaim_ = std::max(nextToClaim_, index + 1);
    return nullptr;
  }
  if (slot.state == State::reading) {
    if (!waitForReader) {
      slot.abandoned = true;
      return nullptr;
    }
    waitFor(index);
  }
  heldCost_ -= std::exchange(slot.cost, 0);
  if (slot.state == State::inPlace) return nullptr;
  lock.unlock();
  const std::optional<EntryIdentity>& now = identityOf(index);
  return now && sameEntry(slot.identity, *now) ? &slot : nullptr;
}

const std::optional<EntryIdentity>& EntryReadAhead::identityOf(std::size_t index) {
  if (lookedIndex_ != index) {
    looked_ = folder_.identityOf(names_[index]);
    lookedIndex_ = index;
  }
  return looked_;
}

// One look serves both questions: a folder is one itself, a plain file is none, and only a link
// (or another special entry) is followed to see where it leads.
bool EntryReadAhead::isFolder(std::size_t index) {
  forgetLook();
  const std::optional<EntryIdentity>& now = identityOf(index);
  if (!now || now->regular) return false;
  return now->folder || qm::isFolder(paths_[index]);
}

bool EntryReadAhead::textHoldsATerm(std::size_t index) {
  const Slot* slot = awaited(index, false);
  if (!slot) {
    if (!loopSearch_) loopSearch_ = std::make_unique<TextFileSearch>(encoding_, terms_);
    return loopSearch_->holdsAny(paths_[index]);
  }
  if (slot->failure) std::rethrow_exception(slot->failure);
  return slot->matched;
}

WrappedText EntryReadAhead::documentText(std::size_t index) {
  Slot* slot = awaited(index, true);
  if (!slot) return docxToWrappedText(paths_[index]);
  if (slot->failure) std::rethrow_exception(std::exchange(slot->failure, nullptr));
  return std::move(slot->text);
}

}  // namespace qm

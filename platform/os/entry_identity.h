#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// Enough of an entry to know later that it is still the same one: where it lives, and for a
// file its size and modification time.
struct EntryIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool folder = false;
  // A plain file: no folder, link, pipe, device or other special entry. Not compared by
  // sameEntry, and not kept in a move journal.
  bool regular = false;
};

// The identity of the entry at path itself (a link is not followed), or nothing when no entry
// is there.
std::optional<EntryIdentity> identityAt(const std::string& path);

// True when now is the entry recorded: the same device and inode, and for anything but a folder
// (whose size and time change as entries come and go) the same size and modification time.
bool sameEntry(const EntryIdentity& recorded, const EntryIdentity& now);

}  // namespace qm

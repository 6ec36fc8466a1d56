/*
 * Decides from two snapshots alone, without asking the system, whether an entry was replaced,
 * altered or turned into another kind.
 */
#include "platform/os/entry_identity.h"

namespace qm {

bool sameEntry(const EntryIdentity& recorded, const EntryIdentity& now) {
  if (recorded.device != now.device || recorded.inode != now.inode || recorded.folder != now.folder)
    return false;
  return recorded.folder ||
         (recorded.size == now.size && recorded.modifiedNanoseconds == now.modifiedNanoseconds);
}

}  // namespace qm

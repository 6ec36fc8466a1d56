#pragma once

#include <optional>
#include <string>

#include "platform/os/entry_identity.h"

// The system call under OpenFolder::identityOf on POSIX, defined in entry_identity_posix.cpp.
// Windows has no open folder to look into: its OpenFolder joins the name to the folder's path.
namespace qm::native {

// The identity of the entry name in the folder open as the descriptor folder, a link not
// followed, as identityAt gives it for the joined path.
std::optional<EntryIdentity> identityAt(int folder, const std::string& name);

}  // namespace qm::native

#pragma once

#include <string>

namespace qm {

// Moves the file at path to the desktop's Trash, where the file manager can restore it: the
// freedesktop.org Trash of the file's own mount, through GIO; on Windows the Recycle Bin.
// Returns an empty text when the file went, otherwise why no Trash could take it (a system
// mount such as a tmpfs /tmp has none, nor has a user without a home); the file then stays.
std::string moveToTrash(const std::string& path);

}  // namespace qm

#pragma once

#include <string>

namespace qm {

// Moves the entry at from to the new path to on another file system, where no rename can.
//
// The entry is copied as a rename would have left it (a link as a link; a file with its
// bytes, permission bits and times; a folder with everything below it, its permission bits
// and modification time) under a hidden temporary name beside to, and renamed to to without
// replacing anything once complete. A failed copy removes the temporary entry (its read-only
// folders made writable first), so nothing half-written is ever left at to, and the original is
// untouched; a temporary entry that can't be removed is named in the failure.
//
// While it copies, a locked record beside to (move_record.h) names the temporary entry; the first
// move of a process into a folder removes the temporary entries that killed movers left there,
// those named in records no live mover holds, and nothing else.
//
// Only then is the original deleted, entry by entry: each file and link once its copy is
// found whole (the same size and modification time, or the same link target), each folder
// once it is empty. An entry that appeared or changed while it was copied stays where it is
// (the outdated copy of a changed one is removed, and named when it can't be), and so does one
// whose deletion fails; the move then throws std::runtime_error naming them, and the reason a
// deletion failed. An entry that vanished during the move is said to have vanished. Other
// failures throw std::filesystem::filesystem_error naming the paths.
void moveByCopying(const std::string& from, const std::string& to);

}  // namespace qm

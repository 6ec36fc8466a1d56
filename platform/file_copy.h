#pragma once

#include <string>

namespace qm {

// Copies the regular file at from (a link is followed) to the new path to, which must not
// exist: nothing is ever replaced. The copy gets the file's bytes, its permission bits and
// its access and modification times (to the nanosecond); set-user-ID and set-group-ID are
// dropped because the copy's owner is the one copying. The contents are copied inside the
// kernel where it can (sharing blocks on file systems that do reflinks); of a file with holes
// only the data regions are copied, so the copy keeps the holes and the size.
//
// The caller has seen a regular file at from (by stat, or by the type its folder listing
// gives), so nothing else is opened. Should the entry have turned into a FIFO meanwhile, it
// is opened without waiting and refused. A copy that fails once started is removed, so no
// half-written file stays at to. Throws std::filesystem::filesystem_error naming the path
// that failed.
void copyRegularFile(const std::string& from, const std::string& to);

}  // namespace qm

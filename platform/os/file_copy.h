#pragma once

#include <string>

namespace qm {

// How a copy went: whole, or of a file that changed while it was read.
enum class CopiedFile { whole, changedMeanwhile };

// Copies the regular file at from (a link is followed) to the new path to, which must not
// exist: nothing is ever replaced. The copy gets the file's bytes, its permission bits and
// its access and modification times (to the nanosecond); set-user-ID and set-group-ID are
// dropped because the copy's owner is the one copying. The contents are copied inside the
// kernel where it can (sharing blocks on file systems that do reflinks); of a file with holes
// only the data regions are copied, so the copy keeps the holes and the size.
//
// Never more is copied than the file held when its copy began, so a file that keeps growing
// ends; a file that ends sooner (cut short meanwhile, or one of /proc or /sys whose size is a
// guess) is copied as long as it really is, never padded. A file whose size or modification
// time at the end differ from those at the start changed while it was read: the copy is kept,
// cut to the file's length by then, and changedMeanwhile is returned, for the caller to tell.
//
// The caller has seen a regular file at from (by stat, or by the type its folder listing
// gives), so nothing else is opened. Should the entry have turned into a FIFO meanwhile, it
// is opened without waiting and refused. No half-written file is ever at to: the copy is
// made as an unnamed file in to's folder and linked to to once complete (O_TMPFILE, where the
// file system has it), else made at to and removed should it fail part-way. Throws
// std::filesystem::filesystem_error naming the path that failed.
[[nodiscard]] CopiedFile copyRegularFile(const std::string& from, const std::string& to);

}  // namespace qm

#pragma once

#include <string>

namespace qm {

// How a complete new file took the place of an output.
struct Replacement {
  enum class How {
    kNew,           // nothing was there
    kUnchanged,     // the file there held the same bytes: it stays, the new one goes
    kTrashed,       // the file there went to the Trash first
    kWithoutTrash,  // no Trash took the file there: it was replaced, as whyNoTrash says
  };
  How how = How::kNew;
  std::string whyNoTrash;
};

// Puts the complete file at temporary (beside target, on its file system) in target's place.
// A regular file that was at target and held other bytes goes to the Trash first, so the user
// can get it back; where no Trash can take it, it is replaced all the same. Anything but a
// regular file at target is refused and left as it is. Throws as renameOverFile (files.h) does
// when the rename fails or is refused; the temporary file is then removed.
Replacement replaceFile(const std::string& temporary, const std::string& target);

}  // namespace qm

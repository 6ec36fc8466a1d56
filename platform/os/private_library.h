#pragma once

#include <string>

namespace qm {

// The UTF-8 path of fileName in the programs' own library folder, which lies at folderFromBin
// from the folder holding the executable, in an installed program as in the build folder
// (../lib/TRIPLET/quillmore on a multiarch system such as Debian, ../lib/quillmore elsewhere);
// fileName alone when the system doesn't tell the executable's path.
std::string privateLibraryPath(const std::string& folderFromBin, const std::string& fileName);

}  // namespace qm

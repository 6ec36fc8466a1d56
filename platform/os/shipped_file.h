#pragma once

#include <string>

namespace qm {

// Where a file the program ships (the banner) is read from: name in the working directory when
// anything is there, else the program's data folder, share/quillmore beside the folder that holds
// the executable (../share/quillmore/name from it), which is where an installed program and the
// build folder keep it. Reading the path returned reports a missing file under that name.
std::string shippedFile(const std::string& name);

// name in the program's data folder alone; name itself when the system doesn't tell where the
// executable is.
std::string dataFolderFile(const std::string& name);

}  // namespace qm

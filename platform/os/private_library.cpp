/*
 * Builds a library's path from the executable's place, purely as text once that place is known.
 */
#include "platform/os/private_library.h"

#include <filesystem>

#include "platform/os/executable_path.h"
#include "platform/os/utf8_path.h"

namespace qm {

// /usr/bin/app with ../lib/quillmore and x.so gives /usr/lib/quillmore/x.so.
std::string privateLibraryPath(const std::string& folderFromBin, const std::string& fileName) {
  const std::filesystem::path executable = executablePath();
  if (executable.empty()) return fileName;
  // path::string() is not UTF-8 on Windows.
  return utf8FromPath((executable.parent_path() / folderFromBin / fileName).lexically_normal());
}

}  // namespace qm

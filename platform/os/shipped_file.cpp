/*
 * Picks a path by testing only the working directory; the data folder's path is returned
 * unchecked.
 */
#include "platform/os/shipped_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/executable_path.h"
#include "platform/os/files.h"
#include "platform/os/utf8_path.h"

namespace qm {

std::string shippedFile(const std::string& name) {
  if (somethingAt(name)) return name;
  return dataFolderFile(name);
}

std::string dataFolderFile(const std::string& name) {
  const std::filesystem::path executable = executablePath();
  if (executable.empty()) return name;
  // The first parent_path drops the executable's name, the second its folder: /opt/bin/app leads
  // to /opt/share/quillmore.
  return utf8FromPath(executable.parent_path().parent_path() / "share" / "quillmore" / name);
}

}  // namespace qm

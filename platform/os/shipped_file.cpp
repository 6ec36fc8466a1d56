#include "platform/os/shipped_file.h"

#ifdef _WIN32
#include "platform/os/windows_path.h"
#endif

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/executable_path.h"
#include "platform/os/files.h"

namespace qm {

namespace {

std::string textOf(const std::filesystem::path& path) {
#ifdef _WIN32
  return utf8Of(path);
#else
  return path.string();
#endif
}

}  // namespace

std::string shippedFile(const std::string& name) {
  if (somethingAt(name)) return name;
  const std::filesystem::path executable = executablePath();
  if (executable.empty()) return name;
  return textOf(executable.parent_path().parent_path() / "share" / "quillmore" / name);
}

}  // namespace qm

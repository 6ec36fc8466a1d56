/*
 * Finds a file that belongs to the program. A name that leads to something as given is returned
 * unchanged; otherwise the path is built from where the executable lies. That built path is
 * returned without a check that anything is there, and the name itself comes back when the
 * executable can't be located.
 */
#include "platform/shipped_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_path.h"
#endif

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace qm {

namespace {

// The running executable's path, or an empty path when the system doesn't tell it.
std::filesystem::path executablePath() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code failed;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : path;
#endif
}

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
  // An executable at /opt/app/bin/tool gives /opt/app/share/quillmore/ followed by name.
  return textOf(executable.parent_path().parent_path() / "share" / "quillmore" / name);
}

}  // namespace qm

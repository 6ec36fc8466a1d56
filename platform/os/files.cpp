#include "platform/os/files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/os/windows_path.h"
#else
#include <fcntl.h>
#include <stdio.h>
#endif

#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/move_by_copy.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";

[[noreturn]] void throwMoveError(int code, const std::string& from, const std::string& to) {
  throw FileError("cannot move", fs::path(from), fs::path(to),
                  std::error_code(code, std::generic_category()));
}
#endif

// The longest part of a name kept in a temporary name: "." and ".qm-XXXXXX" take 11 bytes.
constexpr std::size_t kKeptNameBytes = 255 - 11;

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string> listNames(const std::string& folder) {
  std::vector<std::string> names;
  try {
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
      names.push_back(entry.path().filename().string());
    }
  } catch (const fs::filesystem_error& failure) {
    throw reworded("cannot list", failure);
  }
  return names;
}

void createFolders(const std::string& path) {
  try {
    fs::create_directories(fs::path(path));
  } catch (const fs::filesystem_error& failure) {
    throw reworded("cannot create folder", failure);
  }
}

void removeFile(const std::string& path) {
  try {
    fs::remove(fs::path(path));
  } catch (const fs::filesystem_error& failure) {
    throw reworded("cannot remove", failure);
  }
}

bool somethingAt(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(fs::path(path), ignored));
}

std::string hiddenNameBeside(const std::string& path) {
  const std::size_t cut = path.find_last_of(kSeparators);
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const std::string name = path.substr(folder.size());
  std::string kept = name.substr(0, kKeptNameBytes);
  while (!kept.empty() && kept.size() < name.size() && continuesCharacter(name[kept.size()])) kept.pop_back();
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "." + kept + ".qm-";
    for (int letter = 0; letter < 6; ++letter) candidate += kLetters[pick(random)];
    if (!somethingAt(candidate)) return candidate;
  }
  throw std::runtime_error("no free temporary name beside " + path);
}

#ifdef _WIN32
// Without MOVEFILE_REPLACE_EXISTING Windows never replaces an entry at to. Across volumes it
// moves no folder, so the copying move moves everything there.
void moveEntry(const std::string& from, const std::string& to) {
  if (::MoveFileExW(windowsPath(from).c_str(), windowsPath(to).c_str(), 0)) return;
  const DWORD code = ::GetLastError();
  if (code == ERROR_NOT_SAME_DEVICE) {
    moveByCopying(from, to);
    return;
  }
  throw FileError("cannot move", windowsPath(from), windowsPath(to),
                  std::error_code(static_cast<int>(code), std::system_category()));
}
#else
void moveEntry(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int code = errno;
  if (code == EXDEV) {
    moveByCopying(from, to);
    return;
  }
  if (code == EINVAL || code == ENOSYS) {
    // The file system cannot rename without replacing: test first, then rename.
    if (somethingAt(to)) throwMoveError(EEXIST, from, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    throwMoveError(errno, from, to);
  }
  throwMoveError(code, from, to);
}
#endif

}  // namespace qm

/*
 * Lists, makes, removes, tests and renames entries given by UTF-8 paths, and makes up temporary
 * names. Calls that report a failure turn the standard library's exceptions and codes into
 * FileError, while the tests and the quiet removal take an error code and drop it. renameOverFile
 * checks what is at the target before the platform's renameReplacing runs. hiddenNameBeside gets
 * its name from claimRandomName, with somethingAt as the test.
 */
#include "platform/os/files.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/os/file_error.h"
#include "platform/os/files_system.h"
#include "platform/os/folder_entries.h"
#include "platform/os/utf8_path.h"
#include "platform/text/utf8.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// The longest part of a name kept in a temporary name: "." and ".qm-XXXXXX" take 11 bytes.
constexpr std::size_t kKeptNameBytes = 255 - 11;

}  // namespace

const char* entryKindName(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::symlink:
      return "a link";
    case fs::file_type::fifo:
      return "a named pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "an entry";
  }
}

std::vector<std::string> listNames(const std::string& folder) {
  std::vector<std::string> names;
  for (ListedEntry& entry : entriesIn(folder)) names.push_back(std::move(entry.name));
  return names;
}

void createFolders(const std::string& path) {
  try {
    fs::create_directories(pathFromUtf8(path));
  } catch (const fs::filesystem_error& failure) {
    throw reworded("cannot create folder", failure);
  }
}

bool createNewFolder(const std::string& path) {
  fs::path folder = pathFromUtf8(path);
  // "dest/x/" names the folder x.
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  // Only the parents go through createFolders; the last folder is left to the single
  // create_directory below, whose result tells whether this call made it.
  if (folder.has_parent_path()) createFolders(utf8FromPath(folder.parent_path()));
  std::error_code failed;
  if (fs::create_directory(folder, failed)) return true;
  // No failure means a folder was there; file_exists, anything else.
  if (!failed || failed == std::errc::file_exists) return false;
  throw FileError("cannot create folder", folder, failed);
}

void removeFile(const std::string& path) {
  try {
    fs::remove(pathFromUtf8(path));
  } catch (const fs::filesystem_error& failure) {
    throw reworded("cannot remove", failure);
  }
}

void removeQuietly(const std::string& path) {
  std::error_code ignored;
  fs::remove(pathFromUtf8(path), ignored);
}

bool isFolder(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(pathFromUtf8(path), ignored);
}

bool somethingAt(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(pathFromUtf8(path), ignored));
}

void renameOverFile(const std::string& from, const std::string& to) {
  std::error_code ignored;
  // Looks at a link itself, not at what it leads to, so a link to a regular file is refused too.
  const fs::file_type type = fs::symlink_status(pathFromUtf8(to), ignored).type();
  // The type none means the entry could not be looked at; the rename is then tried and reports its
  // own failure.
  if (type != fs::file_type::not_found && type != fs::file_type::none && type != fs::file_type::regular) {
    throw pathFailure("cannot write", to, std::string(entryKindName(type)) + " is there, not a regular file");
  }
  renameReplacing(from, to);
}

std::optional<std::string> claimRandomName(const std::string& prefix,
                                           const std::function<bool(const std::string&)>& claim) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // Both ends are included, so the 62 characters give the indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix;
    // Six characters out of 62 make about 57 billion names, so a clash by chance is rare.
    for (int letter = 0; letter < 6; ++letter) candidate += kLetters[pick(random)];
    if (claim(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string hiddenNameBeside(const std::string& path, std::size_t spareBytes) {
  const std::size_t cut = path.find_last_of(pathSeparators());
  // For "dir/a.txt" cut is 3, folder is "dir/" and name is "a.txt"; without a separator folder is
  // empty and name is the whole path.
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const std::string name = path.substr(folder.size());
  // With no spare bytes the limit is 244, with 10 it is 234. The min keeps a spareBytes above 244
  // from wrapping the unsigned subtraction; the limit is then 0.
  const std::string kept =
      name.substr(0, utf8PrefixLength(name, kKeptNameBytes - std::min(spareBytes, kKeptNameBytes)));
  const std::optional<std::string> free = claimRandomName(
      folder + "." + kept + ".qm-", [](const std::string& candidate) { return !somethingAt(candidate); });
  if (!free) throw std::runtime_error("no free temporary name beside " + path);
  return *free;
}

}  // namespace qm

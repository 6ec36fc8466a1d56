#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the tree copier needs of the file system, one implementation per platform
// (folder_entries_posix.cpp, folder_entries_windows.cpp).
namespace qm {

// What makes a folder the same folder however it is reached: device and inode on POSIX, the
// volume's serial number and the file index on Windows.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 flags the 0 of the defaulted comparison
  auto operator<=>(const FolderIdentity&) const = default;
};

enum class EntryKind { regularFile, folder, other };

// An entry as its folder's listing tells it, links not followed. plainFile: a regular file for
// certain; special: neither a file, a folder nor a link (a FIFO, socket or device); anything
// else (a folder, a link, a type the file system does not say) must be looked at with follow().
struct ListedEntry {
  std::string name;
  bool plainFile = false;
  bool special = false;
};

// What is at path, links followed; identity is set for a folder.
struct FollowedEntry {
  EntryKind kind = EntryKind::other;
  FolderIdentity identity;
};

// The path of name inside folder, joined with the platform's separator.
std::string childOf(const std::string& folder, const std::string& name);

// The entries in folder, read whole, so a deep walk never holds one open folder per level.
// Throws std::filesystem::filesystem_error naming the folder.
std::vector<ListedEntry> entriesIn(const std::string& folder);

// Follows links to what is at path. A broken link or a vanished entry throws
// std::filesystem::filesystem_error naming path.
FollowedEntry follow(const std::string& path);

// The identity of the folder at path, or nothing when it can't be read.
std::optional<FolderIdentity> identityIfAny(const std::filesystem::path& path);

// Makes the folder path, which must not exist, with the platform's default permissions, and
// returns its identity. Throws std::filesystem::filesystem_error naming path.
FolderIdentity makeFolder(const std::string& path);

}  // namespace qm

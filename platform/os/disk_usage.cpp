/*
 * Adds up the disk room the files under a path take, and finds the room free where a path lies.
 * storedSizeOf resolves the entry and storedSizeBelow descends from it, sharing one list of the
 * folders now open. Entries that fail with a filesystem_error count 0, and unknown free space
 * becomes the largest value.
 */
#include "platform/os/disk_usage.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/os/disk_usage_system.h"
#include "platform/os/folder_entries.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

std::uintmax_t storedSizeBelow(const std::string& path, const FollowedEntry& entry,
                               std::vector<FolderIdentity>& descent) {
  if (entry.kind == EntryKind::regularFile) return storedBytesOf(path).value_or(0);
  if (entry.kind != EntryKind::folder) return 0;
  // Only the folders above this one are in descent, so a link from a/b back to a adds 0, while a
  // folder linked from two siblings counts twice.
  if (std::find(descent.begin(), descent.end(), entry.identity) != descent.end()) return 0;
  std::vector<ListedEntry> entries;
  try {
    entries = entriesIn(path);
  } catch (const fs::filesystem_error&) {
    return 0;
  }
  descent.push_back(entry.identity);
  std::uintmax_t total = 0;
  for (const ListedEntry& child : entries) {
    const std::string childPath = childOf(path, child.name);
    if (child.special) continue;
    try {
      total += storedSizeBelow(
          childPath, child.plainFile ? FollowedEntry{EntryKind::regularFile, {}} : follow(childPath),
          descent);
    } catch (const fs::filesystem_error&) {
    }
  }
  descent.pop_back();
  return total;
}

}  // namespace

std::uintmax_t storedSizeOf(const std::string& path) {
  std::vector<FolderIdentity> descent;
  try {
    return storedSizeBelow(path, follow(path), descent);
  } catch (const fs::filesystem_error&) {
    return 0;
  }
}

std::uintmax_t freeSpaceAt(const std::string& path) {
  std::error_code failed;
  // Made absolute so that the climb has parents to go to: when only /data exists, /data/new/sub
  // asks about /data.
  fs::path folder = fs::absolute(pathFromUtf8(path), failed);
  while (!failed && !fs::exists(folder, failed) && folder.has_relative_path()) folder = folder.parent_path();
  const fs::space_info space = fs::space(folder, failed);
  if (failed || space.available == static_cast<std::uintmax_t>(-1))
    return std::numeric_limits<std::uintmax_t>::max();
  return space.available;
}

}  // namespace qm

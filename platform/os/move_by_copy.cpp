#include "platform/os/move_by_copy.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/os/file_copy.h"
#include "platform/os/files.h"
#include "platform/os/folder_entries.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// What was copied of one entry, as the original was when it was copied: what its deletion is
// checked against.
struct CopiedEntry {
  enum class Kind { file, link, folder } kind = Kind::file;
  std::string name;
  std::uintmax_t size = 0;
  fs::file_time_type modified;
  fs::path target;                    // of a link
  std::vector<CopiedEntry> children;  // of a folder
};

// Copies the entry as a rename would have left it: a link as a link, a file with its bytes,
// permission bits and times, a folder with everything below it, its permission bits and its
// modification time. Anything else is refused. Returns what was copied.
CopiedEntry copyAsMoved(const std::string& from, const std::string& to, const std::string& name) {
  const fs::path source = pathOf(from);
  const fs::file_status status = fs::symlink_status(source);
  CopiedEntry copied;
  copied.name = name;
  if (fs::is_symlink(status)) {
    copied.kind = CopiedEntry::Kind::link;
    copied.target = fs::read_symlink(source);
    fs::copy_symlink(source, pathOf(to));  // on Windows a folder's link stays a folder link
  } else if (fs::is_regular_file(status)) {
    // Taken before the bytes are read: a write during the copy makes the original differ.
    copied.size = fs::file_size(source);
    copied.modified = fs::last_write_time(source);
    copyRegularFile(from, to);
  } else if (fs::is_directory(status)) {
    copied.kind = CopiedEntry::Kind::folder;
    fs::create_directory(pathOf(to));
    for (const ListedEntry& entry : entriesIn(from)) {
      copied.children.push_back(copyAsMoved(childOf(from, entry.name), childOf(to, entry.name), entry.name));
    }
    // Set once the folder is filled, so a read-only folder still takes its entries.
    fs::permissions(pathOf(to), status.permissions());
    fs::last_write_time(pathOf(to), fs::last_write_time(source));
  } else {
    throw fs::filesystem_error("cannot move: not a file, folder or link", source,
                               std::make_error_code(std::errc::not_supported));
  }
  return copied;
}

// True when the original is still as it was copied and its copy is whole.
bool unchangedSinceCopied(const CopiedEntry& copied, const fs::path& original, const fs::path& copy) {
  std::error_code failed;
  if (copied.kind == CopiedEntry::Kind::link) {
    return fs::read_symlink(original, failed) == copied.target && !failed;
  }
  const fs::file_status status = fs::symlink_status(original, failed);
  if (failed || !fs::is_regular_file(status)) return false;
  const bool same = fs::file_size(original, failed) == copied.size && !failed &&
                    fs::last_write_time(original, failed) == copied.modified && !failed;
  return same && fs::file_size(copy, failed) == copied.size && !failed;
}

// Deletes of the original what its copy holds whole: files and links that are unchanged,
// then folders once empty. Adds to left the paths that stay: changed entries, and entries
// that appeared in a folder after it was listed.
void deleteCopied(const CopiedEntry& copied, const std::string& original, const std::string& copy,
                  std::vector<std::string>& left) {
  std::error_code failed;
  if (copied.kind != CopiedEntry::Kind::folder) {
    if (!somethingAt(original)) return;  // removed meanwhile by someone else: the copy holds it
    if (unchangedSinceCopied(copied, pathOf(original), pathOf(copy))) {
      if (!fs::remove(pathOf(original), failed)) left.push_back(original);
      return;
    }
    // Changed since it was copied: the original stays, and its outdated copy (this move's own)
    // goes, so the two are never taken for one another.
    left.push_back(original);
    fs::remove(pathOf(copy), failed);
    return;
  }
  for (const CopiedEntry& child : copied.children) {
    deleteCopied(child, childOf(original, child.name), childOf(copy, child.name), left);
  }
  if (fs::remove(pathOf(original), failed) || !somethingAt(original)) return;
  const std::size_t before = left.size();
  try {
    for (const ListedEntry& entry : entriesIn(original)) {
      const bool wasCopied = std::any_of(copied.children.begin(), copied.children.end(),
                                         [&](const CopiedEntry& child) { return child.name == entry.name; });
      if (!wasCopied) left.push_back(childOf(original, entry.name));
    }
  } catch (const fs::filesystem_error&) {
  }
  if (left.size() == before) left.push_back(original);
}

bool lies(const fs::path& path, const fs::path& folder) {
  return path.native().compare(0, folder.native().size(), folder.native()) == 0;
}

// "P changed ... stays where it was", or the first few of several and how many more.
std::string leftInPlace(const std::vector<std::string>& left) {
  constexpr std::size_t kNamed = 3;
  if (left.size() == 1) return left.front() + " changed or appeared during the move and stays where it was";
  std::string named;
  for (std::size_t i = 0; i < std::min(left.size(), kNamed); ++i) named += (i == 0 ? "" : ", ") + left[i];
  std::string text = named + " changed or appeared during the move and stay where they were";
  if (left.size() > kNamed) text += " (and " + std::to_string(left.size() - kNamed) + " more)";
  return text;
}

void removeTemporary(const std::string& temporary) {
  std::error_code ignored;
  fs::remove_all(pathOf(temporary), ignored);
}

}  // namespace

void moveByCopying(const std::string& from, const std::string& to) {
  const auto moveFailed = [&](std::error_code code) {
    return fs::filesystem_error("cannot move", pathOf(from), pathOf(to), code);
  };
  if (somethingAt(to)) throw moveFailed(std::make_error_code(std::errc::file_exists));
  const std::string temporary = hiddenNameBeside(to);
  CopiedEntry copied;
  try {
    copied = copyAsMoved(from, temporary, "");
    moveEntry(temporary, to);
  } catch (const fs::filesystem_error& failure) {
    removeTemporary(temporary);
    // A failure on the copy's side is told with the names the user knows.
    if (lies(failure.path1(), pathOf(temporary))) throw moveFailed(failure.code());
    throw;
  } catch (...) {
    removeTemporary(temporary);
    throw;
  }

  std::vector<std::string> left;
  deleteCopied(copied, from, to, left);
  if (left.empty()) return;
  throw std::runtime_error("cannot move " + from + " to " + to + ": " + leftInPlace(left));
}

}  // namespace qm

#include "platform/os/move_by_copy.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/os/file_copy.h"
#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/folder_entries.h"
#include "platform/os/move_record.h"
#include "platform/os/utf8_path.h"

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
  bool changed = false;               // a file that changed while it was copied
  fs::path target;                    // of a link
  std::vector<CopiedEntry> children;  // of a folder
};

// Copies the entry as a rename would have left it: a link as a link, a file with its bytes,
// permission bits and times, a folder with everything below it, its permission bits and its
// modification time. Anything else is refused. Returns what was copied.
CopiedEntry copyAsMoved(const std::string& from, const std::string& to, const std::string& name) {
  const fs::path source = pathFromUtf8(from);
  const fs::file_status status = fs::symlink_status(source);
  CopiedEntry copied;
  copied.name = name;
  if (fs::is_symlink(status)) {
    copied.kind = CopiedEntry::Kind::link;
    copied.target = fs::read_symlink(source);
    fs::copy_symlink(source, pathFromUtf8(to));  // on Windows a folder's link stays a folder link
  } else if (fs::is_regular_file(status)) {
    // Taken before the bytes are read: a write during the copy makes the original differ.
    copied.size = fs::file_size(source);
    copied.modified = fs::last_write_time(source);
    copied.changed = copyRegularFile(from, to) == CopiedFile::changedMeanwhile;
  } else if (fs::is_directory(status)) {
    copied.kind = CopiedEntry::Kind::folder;
    fs::create_directory(pathFromUtf8(to));
    for (const ListedEntry& entry : entriesIn(from)) {
      copied.children.push_back(copyAsMoved(childOf(from, entry.name), childOf(to, entry.name), entry.name));
    }
    // Set once the folder is filled, so a read-only folder still takes its entries.
    fs::permissions(pathFromUtf8(to), status.permissions());
    fs::last_write_time(pathFromUtf8(to), fs::last_write_time(source));
  } else if (!fs::exists(status)) {
    // Renamed or deleted since its folder was listed (or, for the whole entry, since the rename
    // was tried).
    throw FileError("cannot move", source, std::make_error_code(std::errc::no_such_file_or_directory),
                    "it vanished during the move");
  } else {
    throw FileError("cannot move", source, std::make_error_code(std::errc::not_supported),
                    "not a file, folder or link");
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
  if (failed || copied.changed || !fs::is_regular_file(status)) return false;
  const bool same = fs::file_size(original, failed) == copied.size && !failed &&
                    fs::last_write_time(original, failed) == copied.modified && !failed;
  return same && fs::file_size(copy, failed) == copied.size && !failed;
}

// An entry of the original that stays: one that changed or appeared during the move (no
// failure), or one whose deletion failed though its copy is whole.
struct LeftEntry {
  std::string path;
  std::error_code failure;
  bool outdatedCopy = false;  // a copy that could not be removed: path is the copy's
};

// Gives this move's own folders in the tree at path (not following links) their owner's
// rights, so that what they hold can be removed whatever permissions they were copied with.
void makeOwnFoldersWritable(const fs::path& path) {
  std::error_code ignored;
  if (!fs::is_directory(fs::symlink_status(path, ignored))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::directory_iterator entry(path, ignored), end; !ignored && entry != end; entry.increment(ignored)) {
    makeOwnFoldersWritable(entry->path());
  }
}

// Removes a copy this move made, with everything below it; true when nothing is left at path.
bool removeCopy(const std::string& path) {
  std::error_code ignored;
  makeOwnFoldersWritable(pathFromUtf8(path));
  fs::remove_all(pathFromUtf8(path), ignored);
  return !somethingAt(path);
}

// Removes the copy of one file from the copied folder it lies in, which may have been given
// the original's read-only permissions: it is made writable for the removal, then given them
// back. True when nothing is left at copy.
bool removeFromCopiedFolder(const std::string& copy) {
  std::error_code failed;
  const fs::path file = pathFromUtf8(copy);
  if (fs::remove(file, failed) || !fs::exists(fs::symlink_status(file, failed))) return true;
  const fs::path folder = file.parent_path();
  const fs::perms before = fs::status(folder, failed).permissions();
  if (failed) return false;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, failed);
  fs::remove(file, failed);
  fs::permissions(folder, before, failed);
  return !somethingAt(copy);
}

// Deletes of the original what its copy holds whole: files and links that are unchanged,
// then folders once empty. Adds to left the entries that stay: changed entries, entries that
// appeared in a folder after it was listed, and entries that could not be deleted.
void deleteCopied(const CopiedEntry& copied, const std::string& original, const std::string& copy,
                  std::vector<LeftEntry>& left) {
  std::error_code failed;
  if (copied.kind != CopiedEntry::Kind::folder) {
    if (!somethingAt(original)) return;  // removed meanwhile by someone else: the copy holds it
    if (unchangedSinceCopied(copied, pathFromUtf8(original), pathFromUtf8(copy))) {
      if (!fs::remove(pathFromUtf8(original), failed) && failed) left.push_back({original, failed});
      return;
    }
    // Changed since it was copied: the original stays, and its outdated copy (this move's own)
    // goes, so the two are never taken for one another.
    left.push_back({original, {}});
    if (!removeFromCopiedFolder(copy)) left.push_back({copy, {}, true});
    return;
  }
  const std::size_t before = left.size();
  for (const CopiedEntry& child : copied.children) {
    deleteCopied(child, childOf(original, child.name), childOf(copy, child.name), left);
  }
  // Only the folder itself is removed: something else put under its name meanwhile stays.
  if (!fs::is_directory(fs::symlink_status(pathFromUtf8(original), failed))) {
    if (somethingAt(original)) left.push_back({original, {}});
    return;
  }
  if (fs::remove(pathFromUtf8(original), failed) || !somethingAt(original)) return;
  try {
    for (const ListedEntry& entry : entriesIn(original)) {
      const bool wasCopied = std::any_of(copied.children.begin(), copied.children.end(),
                                         [&](const CopiedEntry& child) { return child.name == entry.name; });
      if (!wasCopied) left.push_back({childOf(original, entry.name), {}});
    }
  } catch (const fs::filesystem_error&) {
  }
  // The folder is named only when nothing named inside it tells why it stays.
  if (left.size() > before) return;
  const bool holdsSomething = failed == std::errc::directory_not_empty || failed == std::errc::file_exists;
  left.push_back({original, holdsSomething ? std::error_code() : failed});
}

bool lies(const fs::path& path, const fs::path& folder) {
  return path.native().compare(0, folder.native().size(), folder.native()) == 0;
}

// The first few of the paths and how many more.
std::string namedPaths(const std::vector<std::string>& paths) {
  constexpr std::size_t kNamed = 3;
  std::string named;
  for (std::size_t i = 0; i < std::min(paths.size(), kNamed); ++i) named += (i == 0 ? "" : ", ") + paths[i];
  if (paths.size() > kNamed) named += " (and " + std::to_string(paths.size() - kNamed) + " more)";
  return named;
}

// "P changed ... stays where it was", "P cannot be deleted: REASON ...", or both.
std::string leftInPlace(const std::vector<LeftEntry>& left) {
  std::vector<std::string> changed;
  std::vector<std::string> undeleted;
  std::vector<std::string> outdated;
  std::error_code reason;
  for (const LeftEntry& entry : left) {
    if (entry.outdatedCopy) {
      outdated.push_back(entry.path);
    } else if (!entry.failure) {
      changed.push_back(entry.path);
    } else {
      if (undeleted.empty()) reason = entry.failure;
      undeleted.push_back(entry.path);
    }
  }
  std::string text;
  if (!changed.empty()) {
    text = namedPaths(changed) + (changed.size() == 1
                                      ? " changed or appeared during the move and stays where it was"
                                      : " changed or appeared during the move and stay where they were");
  }
  if (!undeleted.empty()) {
    if (!text.empty()) text += "; ";
    text +=
        namedPaths(undeleted) + " cannot be deleted (" + reason.message() + ") and " +
        (undeleted.size() == 1 ? "stays where it was, copied whole" : "stay where they were, copied whole");
  }
  if (!outdated.empty()) {
    text += "; the outdated " + std::string(outdated.size() == 1 ? "copy " : "copies ") +
            namedPaths(outdated) + " could not be removed";
  }
  return text;
}

// The folder path lies in, as its text: "." for a bare name.
std::string folderOf(const std::string& path) {
  const fs::path folder = pathFromUtf8(path).parent_path();
  return folder.empty() ? "." : utf8FromPath(folder);
}

// True when name is one that hiddenNameBeside gives: ".NAME.qm-XXXXXX", with no separator.
bool namesATemporary(const std::string& name) {
  return name.size() > 11 && name.front() == '.' && name.compare(name.size() - 10, 4, ".qm-") == 0 &&
         pathFromUtf8(name).filename() == pathFromUtf8(name) && name != "." && name != "..";
}

// Removes the copies that movers which are gone left in folder: only those named in their
// records, never an entry that merely looks like one. Once per folder in a process, so that
// many moves into one folder list it once; a copy that can't be removed stays recorded, for a
// later run.
void removeLeftoverCopies(const std::string& folder) {
  static std::mutex lock;
  static std::set<std::string> cleaned;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!cleaned.insert(folder).second) return;
  }
  std::vector<std::string> names;
  try {
    names = listNames(folder);
  } catch (const fs::filesystem_error&) {
    return;
  }
  for (const std::string& name : names) {
    if (!name.starts_with(kMoveRecordPrefix)) continue;
    const AbandonedRecord record(childOf(folder, name));
    const std::optional<std::string>& temporary = record.temporaryName();
    if (temporary && namesATemporary(*temporary) && removeCopy(childOf(folder, *temporary))) record.remove();
  }
}

// The record of the temporary copy beside to: ".quillmore-moving-" and the temporary's own
// random letters.
std::string recordOf(const std::string& temporary) {
  return childOf(folderOf(temporary), kMoveRecordPrefix + temporary.substr(temporary.size() - 6));
}

}  // namespace

void moveByCopying(const std::string& from, const std::string& to) {
  const auto moveFailed = [&](std::error_code code) {
    return FileError("cannot move", pathFromUtf8(from), pathFromUtf8(to), code);
  };
  if (somethingAt(to)) throw moveFailed(std::make_error_code(std::errc::file_exists));
  removeLeftoverCopies(folderOf(to));
  const std::string temporary = hiddenNameBeside(to);
  CopiedEntry copied;
  {
    MoveRecord record(recordOf(temporary), utf8FromPath(pathFromUtf8(temporary).filename()));
    const auto copyStays = [&record, &temporary](const std::exception& failure) {
      record.keep();
      return std::runtime_error(std::string(failure.what()) + "; its partial copy " + temporary +
                                " could not be removed");
    };
    try {
      copied = copyAsMoved(from, temporary, "");
      moveEntry(temporary, to);
    } catch (const fs::filesystem_error& failure) {
      if (!removeCopy(temporary)) throw copyStays(failure);
      // A failure on the copy's side is told with the names the user knows.
      if (lies(failure.path1(), pathFromUtf8(temporary))) throw moveFailed(failure.code());
      // The standard library's own failures are said in the program's words.
      if (dynamic_cast<const FileError*>(&failure) == nullptr) throw reworded("cannot move", failure);
      throw;
    } catch (const std::exception& failure) {
      if (!removeCopy(temporary)) throw copyStays(failure);
      throw;
    }
  }

  std::vector<LeftEntry> left;
  deleteCopied(copied, from, to, left);
  if (left.empty()) return;
  throw pathFailure("cannot move", from, to, leftInPlace(left));
}

}  // namespace qm

#include "tools/folder/backup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/disk_usage.h"
#include "platform/os/files.h"
#include "platform/os/tree_copy.h"
#include "platform/os/utf8_path.h"
#include "tools/folder/human_size.h"
#include "tools/preview_host.h"
#include "tools/run_failures.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

constexpr std::string_view kNameTaken = "The name you chose is already used by another folder";

bool isSeparator(char c) { return c == '/' || c == fs::path::preferred_separator; }

// The path made absolute with its links and ".." steps resolved as far as it exists, as its
// non-empty parts.
std::vector<fs::path> resolvedParts(const std::string& text) {
  std::error_code failed;
  fs::path path = fs::weakly_canonical(fs::absolute(pathFromUtf8(text)), failed);
  if (failed) path = fs::absolute(pathFromUtf8(text)).lexically_normal();
  std::vector<fs::path> parts;
  for (const fs::path& part : path) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// True when the text path lies inside the text folder: path begins with folder followed by
// a separator, or folder ends with a separator and path begins with it.
bool textInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || !path.starts_with(folder)) return false;
  if (isSeparator(folder.back())) return true;
  return path.size() > folder.size() && isSeparator(path[folder.size()]);
}

// True when one of the name's parts, between separators, is "." or "..": such a name would
// put the backup folder somewhere else than a new folder of that name in the destination.
bool stepsThroughDots(const std::string& name) {
  std::size_t start = 0;
  for (std::size_t end = 0; end <= name.size(); ++end) {
    if (end < name.size() && !isSeparator(name[end])) continue;
    const std::string_view part(name.data() + start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

// True when one of the name's parts is one the file system would not keep as written (see
// nameKeptAsWritten): the backup folder would have another name than the one chosen.
bool changedByTheFileSystem(const std::string& name) {
  std::size_t start = 0;
  for (std::size_t end = 0; end <= name.size(); ++end) {
    if (end < name.size() && !isSeparator(name[end])) continue;
    if (!nameKeptAsWritten(std::string_view(name.data() + start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// True when path, with its links and ".." steps resolved, lies strictly inside folder.
bool resolvedInside(const std::string& path, const std::string& folder) {
  const std::vector<fs::path> inner = resolvedParts(path);
  const std::vector<fs::path> outer = resolvedParts(folder);
  return inner.size() > outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// "The backup needs 12.4 GB but only 3.1 GB are free on DESTINATION", with as many decimals as
// it takes (up to three) for the two figures to read differently.
std::string notEnoughRoom(std::uintmax_t needed, std::uintmax_t free, const std::string& destination) {
  int decimals = 1;
  while (decimals < 3 && humanSize(needed, decimals) == humanSize(free, decimals)) ++decimals;
  return "The backup needs " + humanSize(needed, decimals) + " but only " + humanSize(free, decimals) +
         " are free on " + destination;
}

// The files and folders below the folder at path, as far as they can be listed; a link to a
// folder counts as a folder without being followed.
struct TreeCount {
  std::uintmax_t files = 0;
  std::uintmax_t folders = 0;
};

TreeCount countBelow(const std::string& path) {
  TreeCount count;
  std::error_code failed;
  fs::recursive_directory_iterator entry(pathFromUtf8(path), fs::directory_options::skip_permission_denied,
                                         failed);
  for (; !failed && entry != fs::recursive_directory_iterator(); entry.increment(failed)) {
    std::error_code ignored;
    if (entry->is_directory(ignored)) {
      ++count.folders;
    } else {
      ++count.files;
    }
  }
  return count;
}

// The backup's input checks, in order; false after the one that refused (its box shown).
bool passesChecks(const std::string& name, const std::string& destination, const std::string& source,
                  ToolHost& host) {
  const std::string backupFolder = destination + "/" + name;
  if (name.empty() || destination.empty() || source.empty()) {
    host.refuse(BoxKind::information, kBackupTitle, "Missing Field");
    return false;
  }
  if (source == destination) {
    host.refuse(BoxKind::information, kBackupTitle, "Source and Destination are the same");
    return false;
  }
  // The resolved test also catches a name with ".." or separators, or a destination
  // reached through a link, that would put the backup folder inside what it copies.
  if (textInside(destination, source) || resolvedInside(backupFolder, source)) {
    host.refuse(BoxKind::information, kBackupTitle, "Destination cannot be a trailing folder of Source");
    return false;
  }
  if (stepsThroughDots(name)) {
    host.refuse(BoxKind::information, kBackupTitle,
                "The name you chose cannot contain \".\" or \"..\" as a folder name");
    return false;
  }
  if (changedByTheFileSystem(name)) {
    host.refuse(BoxKind::information, kBackupTitle,
                "The name you chose cannot end a folder name with a dot or a space");
    return false;
  }
  if (somethingAt(backupFolder)) {
    host.refuse(BoxKind::information, kBackupTitle, kNameTaken);
    return false;
  }

  // Refused before anything is made when the copy can't fit; a disk that fills anyway (another
  // writer) ends the run as a full disk does.
  const std::uintmax_t needed = storedSizeOf(source);
  const std::uintmax_t free = freeSpaceAt(backupFolder);
  if (needed > free) {
    host.refuse(BoxKind::information, kBackupTitle, notEnoughRoom(needed, free, destination));
    return false;
  }
  return true;
}

// The closing lines of a run that copied names from source into backupFolder.
void traceCopied(const std::vector<std::string>& names, const std::string& source,
                 const std::string& backupFolder, ToolHost& host) {
  if (!names.empty()) {
    host.trace("Copied: \t" + source + "\\" + names.back() + "\tto\t" + backupFolder);
  }
  host.trace("Finished");
}

}  // namespace

void backUP(const std::string& name, const std::string& destination, const std::string& source,
            ToolHost& host) {
  if (!passesChecks(name, destination, source, host)) return;
  const std::string backupFolder = destination + "/" + name;
  host.startBar();
  const std::vector<std::string> names = listNames(source);
  RunFailures failures;
  TreeCopier copier([&host, &failures](const std::string& path, const std::string& why) {
    failures.handle(host, "didn't work " + path, path, why, RunFailures::Report::reasonAndEntry);
  });
  // Made before the first entry is copied, with any missing folders above it; an empty
  // source gives an empty backup folder. Made only if new: a run that took the name since the
  // check above keeps its folder to itself, and this one copies nothing.
  if (!createNewFolder(backupFolder)) {
    host.stopBar();
    host.refuse(BoxKind::information, kBackupTitle, kNameTaken);
    return;
  }
  std::size_t copied = 0;
  try {
    for (const std::string& entry : names) {
      host.refreshBar();
      copier.copy(source + "/" + entry, backupFolder + "/" + entry);
      ++copied;
    }
  } catch (const StopRequested&) {
    host.stopBar();
    // The backup folder stays, as far as it got.
    failures.closeStopped(kBackupTitle, host,
                          "Stopped: copied " + std::to_string(copied) + " of " +
                              std::to_string(names.size()) + " entries of " + source + "; the backup in " +
                              backupFolder + " is incomplete");
    return;
  }
  traceCopied(names, source, backupFolder, host);
  host.stopBar();
  failures.close(kBackupTitle, host);
}

void previewBackUP(const std::string& name, const std::string& destination, const std::string& source,
                   ToolHost& runHost) {
  PreviewHost host(runHost);
  if (!passesChecks(name, destination, source, host)) return;
  const std::string backupFolder = destination + "/" + name;
  traceCopied(listNames(source), source, backupFolder, host);
  const TreeCount count = countBelow(source);
  const std::uintmax_t bytes = storedSizeOf(source);
  host.inform(kBackupTitle, previewText("would make " + backupFolder + " and copy " +
                                        countOf(count.files, "file", "files") + " and " +
                                        countOf(count.folders, "folder", "folders") + " into it, " +
                                        humanSize(bytes) + " (" + countOf(bytes, "byte", "bytes") + ")"));
}

}  // namespace qm

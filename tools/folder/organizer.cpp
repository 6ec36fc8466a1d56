#include "tools/folder/organizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/open_folder.h"
#include "tools/preview_host.h"
#include "tools/run_failures.h"
#include "tools/run_journal.h"

namespace qm {

namespace {

struct Category {
  const char* folder;
  std::array<std::string_view, 6> endings;
};

// Tested in this order; the first category with a matching ending wins.
constexpr std::array<Category, 3> kCategories{{
    {"Text_Files", {".docx", ".rtf", ".txt", ".html", ".xlsx"}},
    {"Pictures", {".jpg", ".jpeg", ".png", ".PNG", ".JPG", ".JPEG"}},
    {"Videos", {".webm", ".mov", ".mp4", ".MOV", ".MP4", ".WEBM"}},
}};
constexpr const char* kOther = "Other";
constexpr std::array<const char*, 4> kCategoryFolders{"Text_Files", "Pictures", "Videos", kOther};

// A listed entry that is itself one of the category folders, or a link to a folder named
// like one, stays where it is; a link to a folder is then the category's folder too.
bool isCategoryFolder(const OpenFolder& folder, const std::string& name) {
  const bool categoryName = std::any_of(kCategoryFolders.begin(), kCategoryFolders.end(),
                                        [&](const char* category) { return name == category; });
  return categoryName && folder.holdsFolder(name);
}

// Anything at a category's name, a link included, counts as there, also when another run made
// it a moment ago; only the folders this run made are journalled as its own.
void makeMissingCategoryFolders(const OpenFolder& folder, const std::string& path, RunJournal& journal) {
  for (const char* category : kCategoryFolders) {
    if (folder.makeFolderUnlessTaken(category)) journal.madeFolder(path + "/" + category);
  }
}

// What a run would do to the folder, worked out without touching it: the category folders it
// would make (where nothing is, or once the entry at that name would have moved away) and each
// move checked as the move itself checks it (a folder to move into, the name free there).
class PlannedSort {
 public:
  PlannedSort(const OpenFolder& folder, const std::string& path) : folder_(folder), path_(path) {}

  void makeMissingCategoryFolders() {
    for (const char* category : kCategoryFolders) {
      if (!made_.contains(category) &&
          (movedAway_.contains(category) || !somethingAt(path_ + "/" + category))) {
        made_.insert(category);
      }
    }
  }

  // Throws the FileError the move would throw where it can be foreseen.
  void moveInto(const std::string& name, const std::string& category) {
    const std::string from = path_ + "/" + name;
    const std::string to = path_ + "/" + category + "/" + name;
    if (!made_.contains(category)) {
      if (!folder_.holdsFolder(category)) {
        throw FileError("cannot move", from, to, std::make_error_code(std::errc::not_a_directory));
      }
      if (somethingAt(to))
        throw FileError("cannot move", from, to, std::make_error_code(std::errc::file_exists));
    }
    movedAway_.insert(name);
    into_.insert(category);
  }

  std::size_t moves() const { return movedAway_.size(); }
  std::size_t folders() const { return into_.size(); }

 private:
  const OpenFolder& folder_;
  const std::string& path_;
  std::set<std::string> made_;
  std::set<std::string> movedAway_;
  std::set<std::string> into_;
};

}  // namespace

const char* categoryOf(const std::string& name) {
  for (const Category& category : kCategories) {
    for (std::string_view ending : category.endings) {
      if (!ending.empty() && name.ends_with(ending)) return category.folder;
    }
  }
  return kOther;
}

void directoryEdit(const std::string& folder, ToolHost& host) {
  if (folder.empty()) {
    host.refuse(BoxKind::information, kOrganizerTitle, "You must choose a directory");
    return;
  }
  RunFailures failures;
  RunJournal journal("organize", folder);
  // The entry being handled; the folder itself while it is listed.
  std::string current = folder;
  std::size_t all = 0;
  try {
    const std::vector<std::string> names = listNames(folder);
    all = names.size();
    const OpenFolder open(folder);
    for (const std::string& name : names) {
      // Only quillmore-cli stops an organize (Ctrl+C): it never refreshes the window.
      host.checkStop();
      current = name;
      makeMissingCategoryFolders(open, folder, journal);
      // A category folder stays where it is, and nothing claims it was moved.
      if (isCategoryFolder(open, name)) continue;
      const char* category = categoryOf(name);
      journal.moving(folder + "/" + name, folder + "/" + category + "/" + name);
      journal.moved(open.moveInto(name, category));
      host.trace("Moved: " + name);
    }
  } catch (const StopRequested&) {
    const std::string undoNote = journal.close(host);
    failures.closeStopped(kOrganizerTitle, host,
                          "Stopped: moved " + std::to_string(journal.moves()) + " of " + std::to_string(all) +
                              " entries of " + folder,
                          undoNote);
    return;
  } catch (const std::exception& failure) {
    failures.handle(host, "didn't work ", current, failure.what());
  }
  failures.close(kOrganizerTitle, host, journal.close(host));
}

}  // namespace qm

namespace qm {

void previewDirectoryEdit(const std::string& folder, ToolHost& runHost) {
  if (folder.empty()) {
    runHost.refuse(BoxKind::information, kOrganizerTitle, "You must choose a directory");
    return;
  }
  PreviewHost host(runHost);
  RunFailures failures;
  std::size_t moves = 0;
  std::size_t folders = 0;
  std::string current = folder;
  try {
    const std::vector<std::string> names = listNames(folder);
    const OpenFolder open(folder);
    PlannedSort plan(open, folder);
    for (const std::string& name : names) {
      host.checkStop();
      current = name;
      plan.makeMissingCategoryFolders();
      if (isCategoryFolder(open, name)) continue;
      plan.moveInto(name, categoryOf(name));
      moves = plan.moves();
      folders = plan.folders();
      host.trace("Moved: " + name);
    }
  } catch (const std::exception& failure) {
    failures.handle(host, "didn't work ", current, failure.what());
  }
  host.inform(kOrganizerTitle, previewText("would move " + countOf(moves, "file", "files") + " into " +
                                               countOf(folders, "folder", "folders"),
                                           failures.text()));
}

}  // namespace qm

#include "tools/folder/organizer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <string_view>

#include "platform/files.h"
#include "tools/run_failures.h"

namespace qm {

namespace {

constexpr const char* kTitle = "Organize Folder";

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

// A listed entry that is itself one of the category folders stays where it is.
bool isCategoryFolder(const std::string& folder, const std::string& name) {
  const bool categoryName = std::any_of(kCategoryFolders.begin(), kCategoryFolders.end(),
                                        [&](const char* category) { return name == category; });
  std::error_code ignored;
  return categoryName &&
         std::filesystem::is_directory(std::filesystem::symlink_status(folder + "/" + name, ignored));
}

void makeMissingCategoryFolders(const std::string& folder) {
  for (const char* category : kCategoryFolders) {
    const std::string path = folder + "/" + category;
    if (!somethingAt(path)) std::filesystem::create_directory(path);
  }
}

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
    host.inform(kTitle, "You must choose a directory");
    return;
  }
  RunFailures failures;
  // The entry being handled; the folder itself while it is listed.
  std::string current = folder;
  try {
    for (const std::string& name : listNames(folder)) {
      current = name;
      makeMissingCategoryFolders(folder);
      // A category folder stays where it is, and nothing claims it was moved.
      if (isCategoryFolder(folder, name)) continue;
      moveEntry(folder + "/" + name, folder + "/" + categoryOf(name) + "/" + name);
      host.trace("Moved: " + name);
    }
  } catch (const std::exception& failure) {
    host.reportFailure(failure.what());
    host.trace("didn't work ");
    failures.add(current, failure.what());
  }
  failures.close(kTitle, host);
}

}  // namespace qm

#include "platform/tree_copy.h"

// The Windows copier is in tree_copy_windows.cpp.
#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_copy.h"
#include "platform/job_pool.h"
#include "platform/processors.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

using Identity = std::pair<dev_t, ino_t>;

[[noreturn]] void fail(const char* what, const std::string& path, int code) {
  throw fs::filesystem_error(what, fs::path(path), std::error_code(code, std::generic_category()));
}

// stat, following links: a broken link or a vanished entry is a failure.
struct stat statFollowing(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) fail("cannot copy", path, errno);
  return status;
}

Identity identityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

struct Listed {
  std::string name;
  unsigned char type;  // DT_REG, DT_DIR, ... or DT_UNKNOWN where the file system does not say
};

// The entries in folder, read whole before anything below it is visited, so a deep tree never
// holds one open folder per level.
std::vector<Listed> entriesIn(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) fail("cannot list", folder, errno);
  std::vector<Listed> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      entries.push_back({entry->d_name, entry->d_type});
  }
  const int code = errno;
  ::closedir(listing);
  if (code != 0) fail("cannot list", folder, code);
  return entries;
}

// The folders from the root down to path's own, each resolved.
std::vector<Identity> foldersAbove(const std::string& path) {
  std::vector<Identity> above;
  std::error_code ignored;
  fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(path)).parent_path(), ignored);
  for (;;) {
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0) above.push_back(identityOf(status));
    if (!folder.has_relative_path()) break;
    folder = folder.parent_path();
  }
  return above;
}

}  // namespace

// How many workers copy the files of one folder at once. Creating files in one folder takes
// that folder's lock in the kernel, so beyond a few workers they only wait for one another;
// the other workers copy other folders meanwhile.
constexpr std::size_t kWorkersPerFolder = 4;

struct TreeCopier::State {
  SkipReport skipped;
  // Set by the first file that fails, so that the other jobs stop too.
  std::atomic<bool> stopped{false};
  JobPool pool;
  // Folders this copier made, and the folders that received its copies.
  std::set<Identity> made;
  // The folders from the root down to the one being copied.
  std::vector<Identity> descent;

  State(SkipReport report, unsigned workers) : skipped(std::move(report)), pool(workers) {}

  bool passedOver(const std::string& path, const struct stat& status) {
    const Identity identity = identityOf(status);
    for (const Identity& above : descent) {
      if (above == identity) {
        skipped(path, "skipped: a link to a folder above itself");
        return true;
      }
    }
    if (made.count(identity) != 0) {
      skipped(path, "skipped: a folder of the copy itself");
      return true;
    }
    return false;
  }

  void makeFolder(const std::string& to) {
    if (::mkdir(to.c_str(), 0777) != 0) fail("cannot create folder", to, errno);
    made.insert(identityOf(statFollowing(to)));
  }

  // The files of one folder, shared by a few jobs that each take the next file not yet
  // taken.
  struct FolderFiles {
    std::vector<std::pair<std::string, std::string>> copies;  // from, to
    std::atomic<std::size_t> next{0};
  };

  // Makes the folder, then walks it: its files go to the workers, then its folders are made
  // and walked in turn, so every folder exists before a worker writes into it. A link is
  // followed by stat; a plain file is left to the worker, which tests it again before opening
  // it. Stops once a worker has failed.
  void copyFolder(const std::string& from, const std::string& to, const struct stat& status) {
    makeFolder(to);
    descent.push_back(identityOf(status));
    auto files = std::make_shared<FolderFiles>();
    std::vector<std::pair<std::string, struct stat>> folders;
    for (const Listed& entry : entriesIn(from)) {
      const std::string childFrom = from + "/" + entry.name;
      if (entry.type == DT_REG) {
        files->copies.emplace_back(childFrom, to + "/" + entry.name);
        continue;
      }
      if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        fail("cannot copy: not a regular file or folder", childFrom, EINVAL);
      const struct stat child = statFollowing(childFrom);
      if (S_ISDIR(child.st_mode)) {
        if (!passedOver(childFrom, child)) folders.emplace_back(entry.name, child);
      } else if (S_ISREG(child.st_mode)) {
        files->copies.emplace_back(childFrom, to + "/" + entry.name);
      } else {
        fail("cannot copy: not a regular file or folder", childFrom, EINVAL);
      }
    }
    if (submitFiles(files)) {
      for (const auto& [name, child] : folders) {
        if (pool.failed()) break;
        copyFolder(from + "/" + name, to + "/" + name, child);
      }
    }
    descent.pop_back();
  }

  // Hands the folder's files to at most kWorkersPerFolder jobs.
  bool submitFiles(const std::shared_ptr<FolderFiles>& files) {
    const std::size_t jobs = std::min(files->copies.size(), kWorkersPerFolder);
    std::vector<std::function<void()>> batch;
    for (std::size_t job = 0; job < jobs; ++job) {
      batch.emplace_back([files, this] {
        try {
          while (!stopped) {
            const std::size_t next = files->next++;
            if (next >= files->copies.size()) break;
            copyRegularFile(files->copies[next].first, files->copies[next].second);
          }
        } catch (...) {
          stopped = true;
          throw;
        }
      });
    }
    return pool.submitAll(std::move(batch));
  }
};

TreeCopier::TreeCopier(SkipReport skipped, unsigned workers)
    : state_(std::make_unique<State>(std::move(skipped), workers == 0 ? usableProcessors() : workers)) {}

TreeCopier::~TreeCopier() = default;

void TreeCopier::copy(const std::string& from, const std::string& to) {
  const struct stat status = statFollowing(from);
  if (S_ISREG(status.st_mode)) {
    copyRegularFile(from, to);
    return;
  }
  if (!S_ISDIR(status.st_mode)) fail("cannot copy: not a regular file or folder", from, EINVAL);

  std::error_code ignored;
  const fs::path receiver = fs::absolute(fs::path(to), ignored).parent_path();
  struct stat receiverStatus;
  if (::stat(receiver.c_str(), &receiverStatus) == 0) state_->made.insert(identityOf(receiverStatus));
  state_->descent = foldersAbove(from);
  state_->stopped = false;
  if (state_->passedOver(from, status)) return;
  try {
    state_->copyFolder(from, to, status);
  } catch (...) {
    // The walk's own failure ends the copy: queued files are dropped, and what the busy
    // workers may report meanwhile is not told twice.
    state_->stopped = true;
    state_->pool.abandon();
    throw;
  }
  state_->pool.wait();
}

}  // namespace qm

#endif

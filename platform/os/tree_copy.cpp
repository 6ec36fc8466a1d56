#include "platform/os/tree_copy.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/os/file_copy.h"
#include "platform/os/file_error.h"
#include "platform/os/folder_entries.h"
#include "platform/os/job_pool.h"
#include "platform/os/processors.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

[[noreturn]] void failNotCopyable(const std::string& path) {
  throw FileError("cannot copy", pathFromUtf8(path), std::make_error_code(std::errc::invalid_argument),
                  "not a regular file or folder");
}

// The folders from the root down to path's own, each resolved.
std::vector<FolderIdentity> foldersAbove(const std::string& path) {
  std::vector<FolderIdentity> above;
  std::error_code ignored;
  fs::path folder = fs::weakly_canonical(fs::absolute(pathFromUtf8(path)).parent_path(), ignored);
  for (;;) {
    if (const std::optional<FolderIdentity> identity = identityIfAny(folder)) above.push_back(*identity);
    if (!folder.has_relative_path()) break;
    folder = folder.parent_path();
  }
  return above;
}

// What is told of a file that changed while it was copied, in GNU tar's words.
constexpr const char* kChangedWhileRead = "file changed as we read it";

}  // namespace

// How many workers copy the files of one folder at once. Creating files in one folder takes
// that folder's lock in the kernel, so beyond a few workers they only wait for one another;
// the other workers copy other folders meanwhile.
constexpr std::size_t kWorkersPerFolder = 4;

struct TreeCopier::State {
  Report report;
  // Set by the first file that fails, so that the other jobs stop too.
  std::atomic<bool> stopped{false};
  JobPool pool;
  // Folders this copier made, and the folders that received its copies.
  std::set<FolderIdentity> made;
  // The folders from the root down to the one being copied.
  std::vector<FolderIdentity> descent;

  // The files that changed while the workers copied them, told once the copy has ended.
  std::mutex changedLock;
  std::vector<std::string> changed;

  State(Report reporter, unsigned workers) : report(std::move(reporter)), pool(workers) {}

  bool passedOver(const std::string& path, const FolderIdentity& identity) {
    for (const FolderIdentity& above : descent) {
      if (above == identity) {
        report(path, "skipped: a link to a folder above itself");
        return true;
      }
    }
    if (made.count(identity) != 0) {
      report(path, "skipped: a folder of the copy itself");
      return true;
    }
    return false;
  }

  // The files of one folder, shared by a few jobs that each take the next file not yet
  // taken.
  struct FolderFiles {
    std::vector<std::pair<std::string, std::string>> copies;  // from, to
    std::atomic<std::size_t> next{0};
  };

  // Makes the folder, then walks it: its files go to the workers, then its folders are made
  // and walked in turn, so every folder exists before a worker writes into it. A link is
  // followed; a plain file is left to the worker, which tests it again before opening it.
  // Stops once a worker has failed.
  void copyFolder(const std::string& from, const std::string& to, const FolderIdentity& identity) {
    made.insert(makeFolder(to));
    descent.push_back(identity);
    auto files = std::make_shared<FolderFiles>();
    std::vector<std::pair<std::string, FolderIdentity>> folders;
    for (const ListedEntry& entry : entriesIn(from)) {
      const std::string childFrom = childOf(from, entry.name);
      if (entry.plainFile) {
        files->copies.emplace_back(childFrom, childOf(to, entry.name));
        continue;
      }
      if (entry.special) failNotCopyable(childFrom);
      const FollowedEntry child = follow(childFrom);
      if (child.kind == EntryKind::folder) {
        if (!passedOver(childFrom, child.identity)) folders.emplace_back(entry.name, child.identity);
      } else if (child.kind == EntryKind::regularFile) {
        files->copies.emplace_back(childFrom, childOf(to, entry.name));
      } else {
        failNotCopyable(childFrom);
      }
    }
    if (submitFiles(files)) {
      for (const auto& [name, child] : folders) {
        if (pool.failed()) break;
        copyFolder(childOf(from, name), childOf(to, name), child);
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
            const auto& [from, to] = files->copies[next];
            if (copyRegularFile(from, to) == CopiedFile::changedMeanwhile) {
              const std::lock_guard<std::mutex> hold(changedLock);
              changed.push_back(from);
            }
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

TreeCopier::TreeCopier(Report report, unsigned workers)
    : state_(std::make_unique<State>(std::move(report), workers == 0 ? usableProcessors() : workers)) {}

TreeCopier::~TreeCopier() = default;

void TreeCopier::copy(const std::string& from, const std::string& to) {
  const FollowedEntry entry = follow(from);
  if (entry.kind == EntryKind::regularFile) {
    if (copyRegularFile(from, to) == CopiedFile::changedMeanwhile) state_->report(from, kChangedWhileRead);
    return;
  }
  if (entry.kind != EntryKind::folder) failNotCopyable(from);

  std::error_code ignored;
  const fs::path receiver = fs::absolute(pathFromUtf8(to), ignored).parent_path();
  if (const std::optional<FolderIdentity> received = identityIfAny(receiver)) state_->made.insert(*received);
  state_->descent = foldersAbove(from);
  state_->stopped = false;
  if (state_->passedOver(from, entry.identity)) return;
  try {
    state_->copyFolder(from, to, entry.identity);
  } catch (...) {
    // The walk's own failure ends the copy: queued files are dropped, and what the busy
    // workers may report meanwhile is not told twice.
    state_->stopped = true;
    state_->pool.abandon();
    throw;
  }
  state_->pool.wait();
  std::vector<std::string> changed;
  std::swap(changed, state_->changed);
  for (const std::string& path : changed) state_->report(path, kChangedWhileRead);
}

}  // namespace qm

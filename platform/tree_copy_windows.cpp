// The Windows tree copier; the POSIX one is in tree_copy.cpp. A folder is known by its volume's
// serial number and its file index, as a POSIX folder is by device and inode.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_copy.h"
#include "platform/job_pool.h"
#include "platform/processors.h"
#include "platform/tree_copy.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

using Identity = std::pair<std::uint32_t, std::uint64_t>;  // volume serial number, file index

[[noreturn]] void fail(const char* what, const std::string& path, int code) {
  throw fs::filesystem_error(what, windowsPath(path), std::error_code(code, std::generic_category()));
}

// The identity of what is at path, a link followed; nothing when it can't be opened, with
// the Windows error code in failure.
std::optional<Identity> identityIfAny(const fs::path& path, DWORD& failure) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened; reading its attributes is all it takes.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = ::GetLastError();
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL got = ::GetFileInformationByHandle(handle, &information);
  failure = got ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(handle);
  if (!got) return std::nullopt;
  return Identity{information.dwVolumeSerialNumber,
                  (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

Identity identityOf(const std::string& path) {
  DWORD failure = ERROR_SUCCESS;
  const std::optional<Identity> identity = identityIfAny(windowsPath(path), failure);
  if (!identity) throwWindowsError("cannot copy", path, failure);
  return *identity;
}

// The type of what is at path, links followed: a broken link or a vanished entry is a failure.
fs::file_type typeFollowing(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(windowsPath(path), error);
  if (error) throw fs::filesystem_error("cannot copy", windowsPath(path), error);
  return status.type();
}

std::string childOf(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

struct Listed {
  std::string name;
  fs::file_type type;  // as the listing tells it, links not followed
};

// The entries in folder, read whole before anything below it is visited, so a deep tree never
// holds one open folder per level.
std::vector<Listed> entriesIn(const std::string& folder) {
  std::vector<Listed> entries;
  std::error_code error;
  fs::directory_iterator listing(windowsPath(folder), error);
  for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
    std::error_code ignored;
    entries.push_back({utf8Of(listing->path().filename()), listing->symlink_status(ignored).type()});
  }
  if (error) throw fs::filesystem_error("cannot list", windowsPath(folder), error);
  return entries;
}

// The folders from the root down to path's own, each resolved.
std::vector<Identity> foldersAbove(const std::string& path) {
  std::vector<Identity> above;
  std::error_code ignored;
  fs::path folder = fs::weakly_canonical(fs::absolute(windowsPath(path)).parent_path(), ignored);
  DWORD ignoredFailure = ERROR_SUCCESS;
  for (;;) {
    if (const std::optional<Identity> identity = identityIfAny(folder, ignoredFailure))
      above.push_back(*identity);
    if (!folder.has_relative_path()) break;
    folder = folder.parent_path();
  }
  return above;
}

}  // namespace

// How many workers copy the files of one folder at once. Creating files in one folder makes
// them wait for one another beyond a few; the other workers copy other folders meanwhile.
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

  bool passedOver(const std::string& path, const Identity& identity) {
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
    if (!::CreateDirectoryW(windowsPath(to).c_str(), nullptr))
      throwWindowsError("cannot create folder", to, ::GetLastError());
    made.insert(identityOf(to));
  }

  // The files of one folder, shared by a few jobs that each take the next file not yet
  // taken.
  struct FolderFiles {
    std::vector<std::pair<std::string, std::string>> copies;  // from, to
    std::atomic<std::size_t> next{0};
  };

  // Makes the folder, then walks it: its files go to the workers, then its folders are made
  // and walked in turn, so every folder exists before a worker writes into it. A link (or a
  // junction) is followed; a plain file is left to the worker, which tests it again before
  // copying it. Stops once a worker has failed.
  void copyFolder(const std::string& from, const std::string& to, const Identity& identity) {
    makeFolder(to);
    descent.push_back(identity);
    auto files = std::make_shared<FolderFiles>();
    std::vector<std::pair<std::string, Identity>> folders;
    for (const Listed& entry : entriesIn(from)) {
      const std::string childFrom = childOf(from, entry.name);
      const fs::file_type type = entry.type == fs::file_type::regular ? entry.type : typeFollowing(childFrom);
      if (type == fs::file_type::regular) {
        files->copies.emplace_back(childFrom, childOf(to, entry.name));
      } else if (type == fs::file_type::directory) {
        const Identity child = identityOf(childFrom);
        if (!passedOver(childFrom, child)) folders.emplace_back(entry.name, child);
      } else {
        fail("cannot copy: not a regular file or folder", childFrom, EINVAL);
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
  const fs::file_type type = typeFollowing(from);
  if (type == fs::file_type::regular) {
    copyRegularFile(from, to);
    return;
  }
  if (type != fs::file_type::directory) fail("cannot copy: not a regular file or folder", from, EINVAL);
  const Identity identity = identityOf(from);

  std::error_code ignored;
  const fs::path receiver = fs::absolute(windowsPath(to), ignored).parent_path();
  DWORD ignoredFailure = ERROR_SUCCESS;
  if (const std::optional<Identity> received = identityIfAny(receiver, ignoredFailure))
    state_->made.insert(*received);
  state_->descent = foldersAbove(from);
  state_->stopped = false;
  if (state_->passedOver(from, identity)) return;
  try {
    state_->copyFolder(from, to, identity);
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

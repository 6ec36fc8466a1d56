#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qm {

class JobPool;

// Copies whole entries (a file, or a folder with everything below it) to new paths, with
// the files below a folder copied by a pool of workers, one per usable processor.
//
// At every depth: folders are made anew with the default permissions; files are copied
// with copyRegularFile (bytes, permission bits, access and modification times); links
// are followed and what they lead to is copied; hidden entries are copied like the rest;
// nothing that exists is ever replaced.
//
// A folder reached again below itself (a link to a folder above it) and the folders this
// copier has made (so a copy never copies itself) are passed over, and a file that changed
// while it was copied is copied as copyRegularFile says: report is called with the path and
// a description ("skipped: ...", "file changed as we read it"), and the copy goes on.
class TreeCopier {
 public:
  using Report = std::function<void(const std::string& path, const std::string& why)>;

  // workers: how many files are copied at once; 0 means one per usable processor.
  explicit TreeCopier(Report report, unsigned workers = 0);
  ~TreeCopier();
  TreeCopier(const TreeCopier&) = delete;
  TreeCopier& operator=(const TreeCopier&) = delete;

  // Copies the entry at from to the new path to, whose folder must exist, and returns once
  // all of it is copied. report is called on the calling thread only. The first failure
  // (a file that can't be read or has vanished, a broken link, an entry that is neither a
  // folder nor a regular file, a full disk) stops the copy: the workers finish what they
  // are on, nothing more is started, and the failure is thrown as
  // std::filesystem::filesystem_error naming its path. What was copied stays.
  void copy(const std::string& from, const std::string& to);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qm

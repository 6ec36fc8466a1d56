#pragma once

#include <optional>
#include <string>

#include "platform/os/entry_identity.h"
#include "platform/os/file_descriptor.h"

namespace qm {

// A folder held open for many small steps on the entries directly inside it. Each step names
// its entry relative to the open folder, so no path is walked again from the root for it
// (POSIX: the *at calls on the folder's descriptor; Windows: paths joined to the folder's).
class OpenFolder {
 public:
  // Throws std::filesystem::filesystem_error naming path when it can't be opened as a folder.
  explicit OpenFolder(const std::string& path);
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // True when name is a folder, or a link that leads to one.
  bool holdsFolder(const std::string& name) const;
  // The identity of the entry name, a link not followed, as identityAt gives it for the joined
  // path; nothing when no entry is there.
  std::optional<EntryIdentity> identityOf(const std::string& name) const;
  // Makes the folder name with the default permissions, unless something (a dangling link
  // included) is at name already, made by whoever; returns whether it made it. Throws
  // std::filesystem::filesystem_error naming its path.
  bool makeFolderUnlessTaken(const std::string& name) const;
  // Moves the entry name into the folder into (inside this one, or a link to a folder), under
  // the same name, with moveEntry's promises: nothing is replaced, and across file systems
  // nothing half-written is left and only what was copied whole is deleted. Throws as
  // moveEntry does, naming the joined paths. Returns true when the entry was renamed on its
  // file system, so that it is still the same entry (its identity unchanged), false when it
  // may have been moved by copying.
  bool moveInto(const std::string& name, const std::string& into) const;

 private:
  std::string path_;
  FileDescriptor folder_{-1};  // POSIX only: the folder held open
};

}  // namespace qm

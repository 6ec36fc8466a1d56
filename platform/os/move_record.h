#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// The prefix of the hidden records a copying move keeps in the folder it copies into.
inline constexpr const char* kMoveRecordPrefix = ".quillmore-moving-";

// The record a copying move keeps, at path in the folder it copies into, naming the temporary
// copy it is making there, so that a copy left behind by a mover that was killed is known as
// its own and removed by the next one. The record is held locked while its move runs (POSIX:
// flock; Windows: LockFileEx), and the lock goes with the process: a record that can be locked
// is one whose mover is gone.
class MoveRecord {
 public:
  // Writes, locked, the new record at path naming the temporary temporaryName. Throws
  // std::filesystem::filesystem_error naming path when it can't be written.
  MoveRecord(const std::string& path, const std::string& temporaryName);
  // Removes the record, unless kept, then lets go of its lock.
  ~MoveRecord();
  MoveRecord(const MoveRecord&) = delete;
  MoveRecord& operator=(const MoveRecord&) = delete;

  // Keeps the record once its lock is gone, for a copy that could not be removed: a later
  // move into the folder tries again.
  void keep() { kept_ = true; }

 private:
  std::string path_;
  std::intptr_t handle_;
  bool kept_ = false;
};

// The record at path, taken when its mover is gone: from then on, until it is removed or the
// object goes, no other cleaner takes it.
class AbandonedRecord {
 public:
  explicit AbandonedRecord(const std::string& path);
  ~AbandonedRecord();
  AbandonedRecord(const AbandonedRecord&) = delete;
  AbandonedRecord& operator=(const AbandonedRecord&) = delete;

  // The temporary's name the record holds; nothing when a live mover holds the record, or it
  // can't be read.
  const std::optional<std::string>& temporaryName() const { return name_; }
  // Removes the record, its copy being gone.
  void remove() const;

 private:
  std::string path_;
  std::intptr_t handle_ = -1;
  std::optional<std::string> name_;
};

}  // namespace qm

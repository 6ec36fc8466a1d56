#pragma once

#include <string>

namespace qm {

// A folder of the run's own in the user's temporary folder ($TMPDIR, else /tmp; on Windows the
// system's temporary folder), readable only by the user, removed with everything in it when the
// object goes: at the run's end, and also when a failure leaves the run.
class PrivateFolder {
 public:
  // Creates the folder. Throws std::filesystem::filesystem_error naming the temporary folder
  // when it can't be created there.
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The folder's path as UTF-8 text, without a separator at the end.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace qm

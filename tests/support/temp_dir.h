#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder's path as text, as a dialog would return it.
  std::string str() const { return path_.string(); }
  // path() / relative, as text.
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// Makes folder the working directory for the life of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Writes bytes to path, creating missing parent folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file, as bytes.
std::string readFile(const std::filesystem::path& path);
// Every path below root, relative to it, sorted; folders end with "/".
std::vector<std::string> treeOf(const std::filesystem::path& root);

}  // namespace qm::test

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_writer.h"

namespace qm {

// A file that appears at its path only once it is complete. The bytes go to a new hidden
// temporary file beside the path (files.h, hiddenNameBeside), made at the first write, and
// commit() renames that over the path. Until then whatever is at the path stays as it was; a
// ReplacingFile that goes without commit removes its temporary file, so a failed run leaves
// neither a partial file nor a new one.
class ReplacingFile {
 public:
  // Puts the complete temporary file in path's place; throws when it can't.
  using PutInPlace = std::function<void(const std::string& temporary, const std::string& path)>;

  // Refuses, as an output that is opened in place would be, what could not be replaced:
  // throws std::runtime_error naming path when something other than a regular file (a folder,
  // a named pipe, a link) is there, and qm::FileError naming path when the file there can't be
  // written or no file can be made in its folder (tried by making one and removing it).
  explicit ReplacingFile(const std::string& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends bytes. Throws std::runtime_error naming the temporary file when writing fails, and
  // qm::FileError naming path when the temporary file can't be made.
  void write(std::string_view bytes);
  // Writes the file out, gives it the permission bits of the file it replaces (if any) and
  // renames it over the path, or has putInPlace put it there when one is given. Throws
  // qm::FileError naming both when that fails; the temporary file is then removed as the
  // object goes.
  void commit(const PutInPlace& putInPlace = {});

 private:
  void open();
  void removeTemporary();

  std::string path_;
  std::string temporary_;
  std::unique_ptr<FileWriter> writer_;
  bool committed_ = false;
};

}  // namespace qm

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_writer.h"

namespace qm {

// A file that appears at its path only once it is complete: the one way the program writes a
// file beside its path and renames it into place. The bytes go to a new hidden temporary file
// beside the path (files.h, hiddenNameBeside), made at the first write, and commit() puts that
// in the path's place. Until then whatever is at the path stays as it was; a ReplacingFile that
// goes without commit removes its temporary file, so a failed run leaves neither a partial file
// nor a new one.
class ReplacingFile {
 public:
  // Puts the complete temporary file in path's place; throws when it can't.
  using PutInPlace = std::function<void(const std::string& temporary, const std::string& path)>;

  // What the new file keeps of the one it replaces.
  enum class Stands {
    // It stands in for the file written in place: what could not be written in place is
    // refused at once, and the new file takes the old one's permission bits.
    kInPlace,
    // It is a new file, with the permission bits a new file gets, and only an entry that is
    // not a regular file is refused.
    kAsNewFile,
  };

  // Refuses, as an output that is opened in place would be, what could not be replaced:
  // throws std::runtime_error naming path when something other than a regular file (a folder,
  // a named pipe, a link) is there; with Stands::kInPlace also qm::FileError naming path when
  // the file there can't be written or no file can be made in its folder (tried by making one
  // and removing it).
  explicit ReplacingFile(const std::string& path, Stands stands = Stands::kInPlace);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends bytes. Throws std::runtime_error naming the temporary file when writing fails, and
  // qm::FileError naming path when the temporary file can't be made.
  void write(std::string_view bytes);
  // Writes the file out, gives it the permission bits of the file it replaces (if any, with
  // Stands::kInPlace) and renames it over the path (renameOverFile, files.h), or has putInPlace
  // put it there when one is given. Throws as renameOverFile or putInPlace does when that
  // fails; the temporary file is then removed as the object goes.
  void commit(const PutInPlace& putInPlace = {});

 private:
  void open();
  void removeTemporary();

  std::string path_;
  Stands stands_;
  std::string temporary_;
  std::unique_ptr<FileWriter> writer_;
  bool committed_ = false;
};

}  // namespace qm

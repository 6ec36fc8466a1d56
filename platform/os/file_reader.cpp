/*
 * Opens a regular file, notes its size and reads it piece by piece, with failures naming the path.
 */
#include "platform/os/file_reader.h"

#include <cerrno>

#include "platform/os/file_error.h"

namespace qm {

// file_ is declared before size_, so it is set when its size is asked for.
FileReader::FileReader(const std::string& path)
    : path_(path),
      file_(openInput(path, "cannot open file")),
      size_(regularFileSize(file_, path, "cannot read file")) {}

std::size_t FileReader::read(char* data, std::size_t count) {
  const std::ptrdiff_t got = readSome(file_.get(), data, count);
  if (got < 0) throwFileError("cannot read file", path_, errno);
  return static_cast<std::size_t>(got);
}

}  // namespace qm

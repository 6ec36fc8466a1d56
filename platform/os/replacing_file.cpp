#include "platform/os/replacing_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/os/file_descriptor_system.h"
#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// Throws unless path holds nothing or a regular file, and with Stands::kInPlace unless that
// file is one this user may write: a file that could not be written in place is not replaced
// either.
void checkReplaceable(const std::string& path, ReplacingFile::Stands stands) {
  std::error_code failure;
  const fs::file_status status = fs::symlink_status(pathFromUtf8(path), failure);
  if (status.type() == fs::file_type::not_found) return;
  if (failure) throw FileError("cannot create", pathFromUtf8(path), failure);
  if (status.type() != fs::file_type::regular) refuseOutput(path, entryKindName(status.type()));
  if (stands == ReplacingFile::Stands::kAsNewFile) return;
  errno = 0;
  // Opened for reading and writing, which neither empties nor creates a file.
  const std::fstream probe(pathFromUtf8(path), std::ios::binary | std::ios::in | std::ios::out);
  if (!probe) throwFileError("cannot create", path, errno != 0 ? errno : EACCES);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, Stands stands) : path_(path), stands_(stands) {
  checkReplaceable(path, stands);
  if (stands == Stands::kAsNewFile) return;
  // Made and removed at once, so that a folder where no file can be made is found now; the
  // file is made again at the first write, so that a run ended meanwhile (a slow request cut
  // short) leaves nothing behind.
  open();
  writer_.reset();
  removeTemporary();
}

ReplacingFile::~ReplacingFile() {
  if (committed_) return;
  writer_.reset();
  removeTemporary();
}

void ReplacingFile::write(std::string_view bytes) {
  if (!writer_) open();
  writer_->write(bytes);
}

void ReplacingFile::open() {
  temporary_ = hiddenNameBeside(path_);
  try {
    writer_ = std::make_unique<FileWriter>(temporary_);
  } catch (const fs::filesystem_error& failure) {
    temporary_.clear();
    throw FileError("cannot create", pathFromUtf8(path_), failure.code());
  }
}

void ReplacingFile::removeTemporary() {
  if (temporary_.empty()) return;
  removeQuietly(temporary_);
  temporary_.clear();
}

void ReplacingFile::commit(const PutInPlace& putInPlace) {
  if (!writer_) open();
  writer_->close();
  if (stands_ == Stands::kInPlace) {
    std::error_code failure;
    const fs::file_status replaced = fs::symlink_status(pathFromUtf8(path_), failure);
    if (!failure && replaced.type() == fs::file_type::regular)
      fs::permissions(pathFromUtf8(temporary_), replaced.permissions(), failure);
  }
  if (putInPlace)
    putInPlace(temporary_, path_);
  else
    renameOverFile(temporary_, path_);
  committed_ = true;
}

}  // namespace qm

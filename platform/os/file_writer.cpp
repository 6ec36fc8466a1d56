/*
 * Collects small writes in a buffer and passes them on to the descriptor in order. write() flushes
 * when the next piece would not fit, and close() flushes the rest before it closes the file.
 */
#include "platform/os/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"

namespace qm {

FileWriter::FileWriter(const std::string& path, std::size_t bufferSize)
    : FileWriter(path, ExistingEntry::kRefuse, bufferSize) {}

FileWriter::FileWriter(const std::string& path, ExistingEntry existing, std::size_t bufferSize)
    : path_(path),
      buffer_(new char[std::max<std::size_t>(bufferSize, 1)]),
      capacity_(std::max<std::size_t>(bufferSize, 1)),
      file_(openOutput(path, existing)) {}

FileWriter::~FileWriter() {
  try {
    close();
  } catch (const std::system_error&) {
    // Only reached while another failure is leaving the operation; that one is reported.
  }
}

void FileWriter::write(std::string_view bytes) {
  // With room for 8 bytes and 5 held, 4 more would make 9, so the 5 go out first and the 4 are
  // then buffered.
  if (used_ + bytes.size() > capacity_) flush();
  // Nothing is buffered by now, so a piece written straight out keeps its place.
  if (bytes.size() >= capacity_) {
    writeOut(bytes);
    return;
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void FileWriter::flush() {
  const std::size_t count = used_;
  // Emptied before the write, so that after a failure a later flush does not send the same bytes
  // again.
  used_ = 0;
  writeOut(std::string_view(buffer_.get(), count));
}

void FileWriter::writeOut(std::string_view bytes) {
  if (!writeAllBytes(file_.get(), bytes)) throwFileError("cannot write", path_, errno);
}

void FileWriter::close() {
  if (file_.get() < 0) return;
  try {
    flush();
  } catch (...) {
    file_.close();
    throw;
  }
  if (file_.close() != 0) throwFileError("cannot write", path_, errno);
}

}  // namespace qm

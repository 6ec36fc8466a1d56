#pragma once

#include <string>

namespace qm {

// An open file descriptor, closed when the object goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Hands the descriptor over to the caller, who closes it from now on.
  int take();
  // Closes now and returns close(2)'s result, so that a late write error (reported at close on
  // some file systems) is seen.
  int close();

 private:
  int fd_;
};

// What opening an output does with an entry that is already at its path.
enum class ExistingEntry {
  kRefuse,       // the output is a new file: anything there fails the open
  kReplaceFile,  // a regular file there is emptied and written again; anything else fails
};

// Opens path for writing and returns its descriptor, which the caller closes. The open never
// blocks (a named pipe or a device at path is refused, not waited on) and never follows a link
// at path to a file elsewhere. Throws std::runtime_error naming path and what is there when the
// entry is not a regular file, and qm::FileError (file_error.h) naming path when the file
// can't be created or anything is there under kRefuse.
int openOutput(const std::string& path, ExistingEntry existing);

}  // namespace qm

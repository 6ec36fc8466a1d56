#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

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

// Calls call again for as long as it fails (a negative result) with EINTR, a signal having
// come before it did anything; returns its first other result, errno kept from it.
template <typename Call>
auto retryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Reads up to size bytes from fd into data, again when a signal interrupts the read. Returns
// the count, 0 only at the end of the file (or for a size of 0), or -1 with errno set.
std::ptrdiff_t readSome(int fd, char* data, std::size_t size);

// Writes all of bytes to fd, writing on after a signal or a short write. Returns false, with
// errno set, when a write fails; what was written before it stays written.
bool writeAllBytes(int fd, std::string_view bytes);

// Opens path for reading and returns its descriptor, which the caller closes. The open never
// blocks (a named pipe at path is opened without waiting for a writer, so that the caller can
// refuse it) and a link at path is followed. Throws qm::FileError (file_error.h) "VERB PATH:
// REASON" when it fails.
int openInput(const std::string& path, const std::string& verb);

// The size of the regular file open as file, 0 for a negative one. Throws qm::FileError "VERB
// PATH: REASON" for a folder, a pipe or a device (which may never end) or when the file can't
// be looked at.
std::size_t regularFileSize(const FileDescriptor& file, const std::string& path, const std::string& verb);

// Makes reads and writes on file wait again, as on a descriptor opened without O_NONBLOCK
// (openInput and openOutput open so, not to wait on a named pipe); nothing to do on Windows.
// Throws qm::FileError "VERB PATH: REASON" when it can't.
void makeBlocking(const FileDescriptor& file, const std::string& path, const std::string& verb);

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

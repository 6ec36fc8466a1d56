#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>

#include <algorithm>
#include <climits>

#include "platform/windows_path.h"
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "platform/file_descriptor.h"
#include "platform/file_writer.h"
#include "platform/text_codec.h"

namespace qm {

namespace {

#ifdef _WIN32
// The file at path opened for reading.
int openToRead(const std::string& path) {
  const std::filesystem::path name = windowsPath(path);
  const int fd = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    // Windows refuses to open a folder as a file, and says only that access is denied.
    std::error_code ignored;
    throwFileError("cannot open file", path, std::filesystem::is_directory(name, ignored) ? EISDIR : errno);
  }
  return fd;
}

// The size of the open file; a folder, a pipe or a device is refused.
std::size_t regularFileSize(const FileDescriptor& file, const std::string& path) {
  struct _stat64 status {};
  if (::_fstat64(file.get(), &status) != 0) throwFileError("cannot read file", path, errno);
  if ((status.st_mode & _S_IFMT) == _S_IFDIR) throwFileError("cannot read file", path, EISDIR);
  // Pipes and devices may never end.
  if ((status.st_mode & _S_IFMT) != _S_IFREG) throwFileError("not a regular file", path, EINVAL);
  return static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0);
}

// Reads up to size bytes into data; 0 at the end of the file.
std::size_t readSome(const FileDescriptor& file, char* data, std::size_t size, const std::string& path) {
  const int count = ::_read(file.get(), data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (count < 0) throwFileError("cannot read file", path, errno);
  return static_cast<std::size_t>(count);
}

#else
// The file at path opened for reading.
int openToRead(const std::string& path) {
  // Not blocking on open, so that a named pipe is refused below instead of waiting forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throwFileError("cannot open file", path, errno);
  return fd;
}

// The size of the open file; a folder, a pipe or a device is refused.
std::size_t regularFileSize(const FileDescriptor& file, const std::string& path) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throwFileError("cannot read file", path, errno);
  if (S_ISDIR(status.st_mode)) throwFileError("cannot read file", path, EISDIR);
  // Pipes and devices may never end.
  if (!S_ISREG(status.st_mode)) throwFileError("not a regular file", path, EINVAL);
  return static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0);
}

// Reads up to size bytes into data; 0 at the end of the file.
std::size_t readSome(const FileDescriptor& file, char* data, std::size_t size, const std::string& path) {
  for (;;) {
    const ssize_t count = ::read(file.get(), data, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throwFileError("cannot read file", path, errno);
  }
}

#endif

std::string readBytes(const std::string& path) {
  const FileDescriptor file(openToRead(path));
  const std::size_t size = regularFileSize(file, path);
  // Read straight into the string, one byte more than the size so the end is seen at once.
  std::string bytes(size + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t count = readSome(file, bytes.data() + got, bytes.size() - got, path);
    if (count == 0) break;
    got += count;
  }
  bytes.resize(got);
  return bytes;
}

// Fills bytes from the file as far as it goes; shorter only at the file's end.
void readPiece(const FileDescriptor& file, std::string& bytes, const std::string& path) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t count = readSome(file, bytes.data() + got, bytes.size() - got, path);
    if (count == 0) break;
    got += count;
  }
  bytes.resize(got);
}

// Creates the file or empties the regular file there, never blocking on a pipe or following
// a link. The bytes are all at hand, so they go out without a buffer of the writer's.
void writeBytes(const std::string& path, std::string_view bytes) {
  FileWriter out(path, ExistingEntry::kReplaceFile, 1);
  out.write(bytes);
  out.close();
}

}  // namespace

std::string_view platformLineEnd() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

namespace {

// Turns "\r\n" and lone "\r" into "\n" in place.
void toUniversalLineEnds(std::string& text) {
  std::size_t out = text.find('\r');
  if (out == std::string::npos) return;
  for (std::size_t in = out; in < text.size(); ++in) {
    if (text[in] != '\r') {
      text[out++] = text[in];
      continue;
    }
    text[out++] = '\n';
    if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
  }
  text.resize(out);
}

}  // namespace

std::string universalLineEnds(std::string_view text) {
  std::string out(text);
  toUniversalLineEnds(out);
  return out;
}

std::string platformLineEnds(std::string_view text) {
  const std::string_view end = platformLineEnd();
  if (end == "\n") return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

std::string readTextFile(const std::string& path, const std::string& encoding) {
  const std::string bytes = readBytes(path);
  try {
    std::string text = decodeStrict(bytes, encoding);
    toUniversalLineEnds(text);
    return text;
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  } catch (const std::length_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  }
}

void readTextFileInPieces(const std::string& path, const std::string& encoding,
                          const std::function<void(std::string_view)>& take, std::size_t pieceBytes) {
  const FileDescriptor file(openToRead(path));
  regularFileSize(file, path);  // refuses a folder, a pipe or a device
  std::string bytes;
  std::string text;
  bool pendingReturn = false;  // a "\r" that ended the last piece, waiting for a "\n"
  try {
    StrictDecoder decoder(encoding);
    for (;;) {
      bytes.resize(std::max<std::size_t>(pieceBytes, 1));
      readPiece(file, bytes, path);
      const bool end = bytes.empty();
      if (end)
        decoder.finish();
      else
        decoder.decode(bytes, text);
      if (pendingReturn) text.insert(0, 1, '\r');
      pendingReturn = !end && !text.empty() && text.back() == '\r';
      if (pendingReturn) text.pop_back();
      toUniversalLineEnds(text);
      if (!text.empty()) take(text);
      if (end) return;
      text.clear();
    }
  } catch (const std::filesystem::filesystem_error&) {
    throw;
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  }
}

void writeTextFile(const std::string& path, std::string_view text, const std::string& encoding) {
  writeBytes(path, encodeEscaping(platformLineEnds(text), encoding));
}

}  // namespace qm

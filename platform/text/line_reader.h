#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_descriptor.h"

namespace qm {

// Reads a file line by line as bytes, through one large buffer, so memory stays flat whatever
// the file's size (a line longer than the buffer grows it to hold that line). Every one of
// "\r\n", "\r" and "\n" ends a line.
class LineReader {
 public:
  struct Line {
    std::string_view text;       // the line without its line end
    bool ended = false;          // a line end followed the text
    bool endIsLineFeed = false;  // that line end is one "\n", right after text in memory
  };

  // Opens path for reading. Throws std::runtime_error naming the path when it cannot be opened
  // or is not a regular file (a folder, a pipe or a device).
  explicit LineReader(const std::string& path, std::size_t bufferSize = std::size_t{1} << 20);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line; false at the end of the file. The line's views stay valid until the next
  // call. Throws std::runtime_error naming the path when reading fails.
  bool next(Line& line);

  void close();

 private:
  // Reads more of the file after the unread bytes; false when nothing more came.
  bool fill();

  std::string path_;
  FileDescriptor file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t searched_ = 0;  // bytes before it hold no line end
  bool atEnd_ = false;
  bool carriageReturnInBuffer_ = false;
};

}  // namespace qm

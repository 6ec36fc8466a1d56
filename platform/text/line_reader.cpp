/*
 * Splits a file into lines that are views into one buffer. The bytes from begin_ to end_ are not
 * yet handed out, and searched_ lies between them, so bytes already searched aren't scanned again
 * after a refill. When next() finds no certain line end it calls fill(), which moves the unread
 * bytes to the front, and that is why earlier views go stale.
 */
#include "platform/text/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"

namespace qm {

LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : path_(path),
      file_(openInput(path, "cannot open")),
      buffer_(new char[std::max<std::size_t>(bufferSize, 2)]),
      capacity_(std::max<std::size_t>(bufferSize, 2)) {
  // Refuses a folder, a pipe or a device.
  regularFileSize(file_, path, "cannot open");
}

void LineReader::close() {
  if (file_.get() >= 0) file_.close();
}

bool LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    searched_ -= begin_;
    begin_ = 0;
  }
  // With the unread bytes already at the front, a full buffer means one line fills it; unless it
  // grew, there would be no room to read into.
  if (end_ == capacity_) {
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  const std::ptrdiff_t count = readSome(file_.get(), buffer_.get() + end_, capacity_ - end_);
  if (count < 0) throwFileError("cannot read", path_, errno);
  if (count == 0) return false;
  end_ += static_cast<std::size_t>(count);
  // Starting at searched_ takes in a "\r" that next() held back. With none here, next() can use
  // the faster memchr.
  carriageReturnInBuffer_ = std::memchr(buffer_.get() + searched_, '\r', end_ - searched_) != nullptr;
  return true;
}

bool LineReader::next(Line& line) {
  for (;;) {
    char* const start = buffer_.get() + begin_;
    char* const from = buffer_.get() + searched_;
    char* const stop = buffer_.get() + end_;
    char* hit = nullptr;
    if (carriageReturnInBuffer_) {
      hit = std::find_if(from, stop, [](char c) { return c == '\n' || c == '\r'; });
      if (hit == stop) hit = nullptr;
    } else {
      hit = static_cast<char*>(std::memchr(from, '\n', static_cast<std::size_t>(stop - from)));
    }
    // A "\r" as the last byte read may be the first half of "\r\n": read on to know.
    const bool undecided = hit != nullptr && *hit == '\r' && hit + 1 == stop && !atEnd_;
    if (hit != nullptr && !undecided) {
      const bool lineFeed = *hit == '\n';
      // For "a\r\nb" the hit is at 1 and the length 2, so the next line begins at 3.
      const std::size_t endLength = !lineFeed && hit + 1 < stop && hit[1] == '\n' ? 2 : 1;
      line = Line{std::string_view(start, static_cast<std::size_t>(hit - start)), true, lineFeed};
      begin_ = static_cast<std::size_t>(hit - buffer_.get()) + endLength;
      searched_ = begin_;
      return true;
    }
    searched_ = hit != nullptr ? static_cast<std::size_t>(hit - buffer_.get()) : end_;
    if (atEnd_) {
      if (begin_ == end_) return false;
      line = Line{std::string_view(start, end_ - begin_), false, false};
      begin_ = searched_ = end_;
      return true;
    }
    // The loop runs once more after the end, to accept a held-back "\r" or return a last line that
    // has no line end.
    if (!fill()) atEnd_ = true;
  }
}

}  // namespace qm

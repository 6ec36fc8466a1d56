#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Writes all of text to a file descriptor in as few write(2) calls as the kernel allows.
// A text of whole lines written this way never interleaves with another thread's line.
void writeAll(int fd, std::string_view text);

// Makes a write to a pipe whose reader has gone fail (EPIPE, so writeAll throws) instead of
// ending the process by SIGPIPE. Does nothing where there is no such signal.
void ignoreBrokenPipes();

// Makes sure descriptors 0, 1 and 2 are open, opening the null device on each one that is
// closed, so that no file the program opens later takes a standard stream's number (and gets
// the console trace written into it). Called first thing in main. Throws std::system_error
// when the null device can't be opened.
void openClosedStandardStreams();

inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// Gathers whole console lines and writes them out in large pieces, each piece made of
// whole lines. flush() must be called before anything else writes to the same stream.
class LineGatherer {
 public:
  explicit LineGatherer(int fd, std::size_t limit = 1 << 16) : fd_(fd), limit_(limit) {}
  LineGatherer(const LineGatherer&) = delete;
  LineGatherer& operator=(const LineGatherer&) = delete;
  ~LineGatherer();

  // Adds line and its line break; writes out the gathered lines once they pass the limit.
  void add(std::string_view line);
  void flush();

 private:
  int fd_;
  std::size_t limit_;
  std::string pending_;
};

}  // namespace qm

#pragma once

#include <string>
#include <thread>

namespace qm::test {

// Sends everything written to the standard output (or error) descriptor into a pipe while
// alive: C stdio, iostreams and plain write(2) alike. A reader thread drains the pipe, so a
// large output never blocks the writer. text() restores the stream and returns what came.
class StreamCapture {
 public:
  enum class Stream { Output = 1, Error = 2 };

  explicit StreamCapture(Stream stream);
  ~StreamCapture();
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  // Ends the capture and returns everything written since it began ("" on a second call).
  std::string text();

 private:
  void restore();

  int descriptor_;
  int saved_ = -1;
  std::string captured_;
  std::thread reader_;
};

// The usual forms: StreamCapture for standard output and for standard error.
inline StreamCapture captureStdout() { return StreamCapture(StreamCapture::Stream::Output); }
inline StreamCapture captureStderr() { return StreamCapture(StreamCapture::Stream::Error); }

}  // namespace qm::test

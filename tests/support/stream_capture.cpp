#include "tests/support/stream_capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace qm::test {
namespace {

// Pushes whatever stdio and iostreams still hold to the descriptors.
void flushStandardStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

StreamCapture::StreamCapture(Stream stream) : descriptor_(static_cast<int>(stream)) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("cannot open a pipe to capture a stream");
  flushStandardStreams();
  saved_ = ::dup(descriptor_);
  if (saved_ < 0 || ::dup2(ends[1], descriptor_) < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    if (saved_ >= 0) ::close(saved_);
    throw std::runtime_error("cannot redirect the stream into the capture's pipe");
  }
  ::close(ends[1]);
  const int readEnd = ends[0];
  reader_ = std::thread([this, readEnd] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
      if (got > 0) {
        captured_.append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(readEnd);
  });
}

StreamCapture::~StreamCapture() { restore(); }

std::string StreamCapture::text() {
  restore();
  return std::exchange(captured_, {});
}

// Puts the original descriptor back, which closes the pipe's last write end, and waits for the
// reader to see the end of the pipe.
void StreamCapture::restore() {
  if (saved_ < 0) return;
  flushStandardStreams();
  ::dup2(saved_, descriptor_);
  ::close(saved_);
  saved_ = -1;
  reader_.join();
}

}  // namespace qm::test

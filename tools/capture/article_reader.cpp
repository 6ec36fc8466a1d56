#include "tools/capture/article_reader.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/child_process.h"
#include "platform/os/executable_path.h"
#include "platform/os/utf8_path.h"
#include "tools/capture/article_wire.h"

namespace qm {

namespace {

// The reader's answer, read in pieces of some 64 KB.
class AnswerStream {
 public:
  explicit AnswerStream(ChildProcess& reader) : reader_(reader) {}

  // Reads exactly size bytes of the answer into out; false when it ends sooner.
  bool readExactly(std::string& out, std::size_t size) {
    out.clear();
    while (out.size() < size) {
      if (next_ == buffer_.size() && !refill()) return false;
      const std::size_t count = std::min(size - out.size(), buffer_.size() - next_);
      out.append(buffer_, next_, count);
      next_ += count;
    }
    return true;
  }

 private:
  bool refill() {
    buffer_.resize(kReadBytes);
    const std::ptrdiff_t count = reader_.read(buffer_.data(), buffer_.size());
    buffer_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    next_ = 0;
    return count > 0;
  }

  static constexpr std::size_t kReadBytes = std::size_t{1} << 16;
  ChildProcess& reader_;
  std::string buffer_;
  std::size_t next_ = 0;
};

// How the reader's answer ended.
struct Answer {
  bool complete = false;
  std::string failure;  // the reason the reader sent, if it sent one
};

// Hands the pieces of the reader's answer to sink until its end record, its failure record or
// the end of its output. No piece is longer than the text of three body blocks re-escaped can
// be, a small multiple of the page: a longer length is no answer of the reader's.
Answer readAnswer(ChildProcess& reader, std::size_t pageBytes, const ArticleSink& sink) {
  const std::size_t longest = 32 * pageBytes + (std::size_t{1} << 20);
  AnswerStream stream(reader);
  Answer answer;
  std::string header, text;
  while (stream.readExactly(header, wire::kHeaderBytes)) {
    const std::uint64_t length = wire::lengthIn(header);
    if (length > longest || !stream.readExactly(text, static_cast<std::size_t>(length))) return answer;
    switch (header[0]) {
      case wire::kEnd:
        answer.complete = true;
        return answer;
      case wire::kFailure:
        answer.failure = text;
        return answer;
      case static_cast<char>(ArticlePiece::kTrace):
      case static_cast<char>(ArticlePiece::kText):
        sink(static_cast<ArticlePiece>(header[0]), text);
        break;
      default:
        return answer;
    }
  }
  return answer;
}

}  // namespace

ReadingBounds readingBoundsFor(std::size_t pageBytes) {
  const std::filesystem::path executable = executablePath();
  const std::string reader =
      executable.empty()
          ? std::string(QM_PAGE_READER)
          : utf8FromPath(
                (executable.parent_path() / QM_CAPTURE_MODULE_DIR / QM_PAGE_READER).lexically_normal());
  return {reader, readingTimeFor(pageBytes), kReadingMemory};
}

void readArticle(std::string_view page, const ReadingBounds& bounds, const ArticleSink& sink) {
  const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(bounds.cpu);
  ChildProcess reader(bounds.reader,
                      {bounds.reader, std::to_string(microseconds.count()), std::to_string(bounds.memory)});
  // A reader that ended early takes no more of the page; what it said and how it ended tell why.
  reader.write(page);
  reader.closeInput();
  const Answer answer = readAnswer(reader, page.size(), sink);
  const ChildEnd end = reader.wait();

  if (answer.complete && end.exited && end.code == 0) return;
  if (!answer.failure.empty()) throw std::runtime_error(answer.failure);
  if (end.exited && end.code == kReadingOutOfMemory)
    throw std::runtime_error("the page needs more than " + std::to_string(bounds.memory >> 20) +
                             " MB of memory to be read");
  // The time is up when the system says so, or when the time the reader spent shows it (the
  // clock its limit reads and the one reported here round differently).
  if (end.cpuTimeUp || end.cpuTime + std::chrono::milliseconds(1) >= bounds.cpu)
    throw std::runtime_error("the page's markup is too tangled to be read in reasonable time");
  throw std::runtime_error("the page reader " + bounds.reader + " stopped unexpectedly: " + describe(end));
}

}  // namespace qm

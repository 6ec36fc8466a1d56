// quillmore-parse-article CPU_MICROSECONDS MEMORY_BYTES: the page reader the news tool starts
// for each page (article_reader.h). It bounds itself to the CPU time and memory given, reads the
// page on its standard input to the end, and answers with the article's pieces on its standard
// output (article_wire.h). Whatever ends it early, the limits included, is the caller's refused
// page; the caller never runs the parse itself.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "platform/os/child_process.h"
#include "platform/os/file_descriptor.h"
#include "tools/capture/article_pieces.h"
#include "tools/capture/article_wire.h"

namespace {

// The answer goes out in writes of some 64 KB: an article has thousands of small pieces.
class Answer {
 public:
  void send(char kind, std::string_view text) {
    pending_ += qm::wire::header(kind, text.size());
    pending_ += text;
    if (pending_.size() >= kWriteBytes) flush();
  }
  void flush() {
    if (!qm::writeAllBytes(1, pending_)) std::_Exit(EXIT_FAILURE);  // the caller is gone
    pending_.clear();
  }

 private:
  static constexpr std::size_t kWriteBytes = std::size_t{1} << 16;
  std::string pending_;
};

std::string readAllInput() {
  std::string page;
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = qm::readSome(0, buffer, sizeof buffer);
    if (got < 0) throw std::runtime_error("cannot read the page");
    if (got == 0) return page;
    page.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Memory refused at the limit ends the reader with a status of its own, wherever the parser is.
  std::set_new_handler([] { std::_Exit(qm::kReadingOutOfMemory); });
  Answer answer;
  try {
    if (argc != 3) throw std::runtime_error("usage: quillmore-parse-article CPU_MICROSECONDS MEMORY_BYTES");
    qm::boundThisProcess(std::chrono::microseconds(std::stoll(argv[1])),
                         static_cast<std::size_t>(std::stoull(argv[2])));
    const std::string page = readAllInput();
    qm::articlePieces(page, [&](qm::ArticlePiece kind, std::string_view text) {
      answer.send(static_cast<char>(kind), text);
    });
    answer.send(qm::wire::kEnd, {});
    answer.flush();
  } catch (const std::exception& failure) {
    answer.send(qm::wire::kFailure, failure.what());
    answer.flush();
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

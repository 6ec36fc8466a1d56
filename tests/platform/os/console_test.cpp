#include "platform/os/console.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace qm::test {
namespace {

// A socket pair that keeps each write as one record, read on a thread of its own as it comes,
// so the test sees every write apart.
class RecordedWrites {
 public:
  RecordedWrites() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_), 0);
    reader_ = std::thread([this] {
      std::string buffer(1 << 20, '\0');
      for (;;) {
        const ssize_t got = ::read(ends_[1], buffer.data(), buffer.size());
        if (got <= 0) break;
        writes_.emplace_back(buffer.data(), static_cast<std::size_t>(got));
      }
    });
  }
  ~RecordedWrites() {
    if (reader_.joinable()) writes();
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int fd() const { return ends_[0]; }
  // The writes made so far, in order; no write may follow.
  std::vector<std::string> writes() {
    ::shutdown(ends_[0], SHUT_WR);
    reader_.join();
    return writes_;
  }

 private:
  int ends_[2] = {-1, -1};
  std::vector<std::string> writes_;
  std::thread reader_;
};

// lines traced texts, each of linesPerText lines of lineLength characters joined by line
// breaks (a news body traces thousands of lines as one text).
struct Gathered {
  std::size_t lines;
  std::size_t lineLength;
  std::size_t linesPerText = 1;
};

class LineGathererWrites : public testing::TestWithParam<Gathered> {};

TEST_P(LineGathererWrites, AreWholeLinesThatAPipeNeverSplits) {
  RecordedWrites recorded;
  std::string expected;
  {
    LineGatherer gatherer(recorded.fd(), std::size_t{1} << 20);
    for (std::size_t i = 0; i < GetParam().lines; ++i) {
      std::string text(GetParam().lineLength, static_cast<char>('a' + i % 26));
      for (std::size_t more = 1; more < GetParam().linesPerText; ++more)
        text += "\n" + std::string(GetParam().lineLength, static_cast<char>('a' + more % 26));
      gatherer.add(text);
      expected += text + "\n";
    }
  }
  std::string joined;
  for (const std::string& write : recorded.writes()) {
    ASSERT_EQ(write.back(), '\n');
    // Only a single line longer than PIPE_BUF may make a longer write.
    if (write.size() > PIPE_BUF) {
      EXPECT_EQ(write.find('\n'), write.size() - 1);
    }
    joined += write;
  }
  EXPECT_EQ(joined, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineGathererWrites,
                         testing::Values(Gathered{1, 10}, Gathered{3000, 10}, Gathered{50, 4095},
                                         Gathered{4, 3 * PIPE_BUF}, Gathered{3, 20, 50000}));

}  // namespace
}  // namespace qm::test

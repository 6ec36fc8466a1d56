#include "shell/threader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// A pipe whose write end stays open for the life of the process: heartbeats never stop, so
// closing it would leave them writing to a descriptor that may be reused.
class HeartbeatPipe {
 public:
  HeartbeatPipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_ = ends[0];
    write = ends[1];
  }
  // The next n lines, line breaks removed.
  std::vector<std::string> lines(int n) {
    std::vector<std::string> out;
    std::string line;
    char c;
    while (static_cast<int>(out.size()) < n && ::read(read_, &c, 1) == 1) {
      if (c == '\n') {
        out.push_back(std::exchange(line, {}));
      } else {
        line += c;
      }
    }
    return out;
  }
  int write;

 private:
  int read_;
};

TEST(ThreaderTest, WritesStartedThenItsNameAtOnceAndAgainEachInterval) {
  HeartbeatPipe pipe;
  const Threader first(10ms, pipe.write);
  const std::string& name = first.name();
  ASSERT_TRUE(name.starts_with("Thread-"));
  EXPECT_EQ(pipe.lines(4), (std::vector<std::string>{"started", "Current Thread: " + name,
                                                     "Current Thread: " + name, "Current Thread: " + name}));
}

TEST(ThreaderTest, NamesCountUpInCreationOrder) {
  HeartbeatPipe one;
  HeartbeatPipe two;
  const Threader first(1h, one.write);
  const Threader second(1h, two.write);
  const int number = std::stoi(first.name().substr(std::string("Thread-").size()));
  EXPECT_EQ(second.name(), "Thread-" + std::to_string(number + 1));
  EXPECT_EQ(one.lines(2), (std::vector<std::string>{"started", "Current Thread: " + first.name()}));
  EXPECT_EQ(two.lines(2), (std::vector<std::string>{"started", "Current Thread: " + second.name()}));
}

TEST(ThreaderTest, AConsoleThatCannotBeWrittenDoesNotEndTheProgram) {
  // Left open for the life of the process, as the heartbeat may still be writing to it.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_NO_THROW(Threader(1h, full));
}

}  // namespace
}  // namespace qm::test

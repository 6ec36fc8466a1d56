#include "platform/os/file_descriptor.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace qm::test {
namespace {

std::atomic<int> signalsCaught{0};

void countSignal(int) { signalsCaught.fetch_add(1); }

// Installs a SIGUSR1 handler without SA_RESTART, so a read or write blocked on a pipe when it
// comes fails with EINTR (or returns what it had done), and puts the old one back at the end.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    EXPECT_EQ(::sigaction(SIGUSR1, &action, &previous_), 0);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

// True when the thread is asleep in the kernel (state S in /proc), as it is while blocked on a
// pipe.
bool isAsleep(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = text.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] == 'S';
}

// Interrupts thread a few times while it sleeps in a call on a pipe, each time once it is
// back asleep, so the call is cut short again and again; stops early once finished is set.
void interruptWhileBlocked(pthread_t thread, pid_t id, const std::atomic<bool>& finished) {
  constexpr int kInterruptions = 5;
  for (int sent = 0; sent < kInterruptions && !finished; ++sent) {
    while (!finished && !isAsleep(id)) std::this_thread::yield();
    if (finished) return;
    const int before = signalsCaught.load();
    ::pthread_kill(thread, SIGUSR1);
    while (signalsCaught.load() == before) std::this_thread::yield();
  }
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
  ~Pipe() {
    closeWriteEnd();
    ::close(ends_[0]);
  }
  int readEnd() const { return ends_[0]; }
  int writeEnd() const { return ends_[1]; }
  void closeWriteEnd() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(DescriptorInterrupted, ReadSomeWaitsOnThroughSignalsForTheData) {
  InterruptingSignal signal;
  Pipe pipe;
  const std::string data = "after the signals";
  const pthread_t self = ::pthread_self();
  const pid_t id = ::gettid();
  std::atomic<bool> finished{false};
  std::thread writer([&] {
    interruptWhileBlocked(self, id, finished);
    ASSERT_EQ(::write(pipe.writeEnd(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
  });
  std::string got(data.size(), '\0');
  const std::ptrdiff_t count = readSome(pipe.readEnd(), got.data(), got.size());
  finished = true;
  writer.join();
  ASSERT_EQ(count, static_cast<std::ptrdiff_t>(data.size()));
  EXPECT_EQ(got, data);
}

TEST(DescriptorInterrupted, WriteAllBytesWritesEveryByteThroughSignalsAndShortWrites) {
  InterruptingSignal signal;
  Pipe pipe;
  // Many times what a pipe holds, so the write blocks and is cut short part-way.
  std::string data(std::size_t{4} << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  const pthread_t self = ::pthread_self();
  const pid_t id = ::gettid();
  std::atomic<bool> finished{false};
  std::string got;
  std::thread reader([&] {
    interruptWhileBlocked(self, id, finished);
    std::string buffer(4096, '\0');
    for (;;) {
      const ssize_t count = ::read(pipe.readEnd(), buffer.data(), buffer.size());
      if (count <= 0) break;
      got.append(buffer.data(), static_cast<std::size_t>(count));
    }
  });
  const bool written = writeAllBytes(pipe.writeEnd(), data);
  finished = true;
  pipe.closeWriteEnd();
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
}

}  // namespace
}  // namespace qm::test

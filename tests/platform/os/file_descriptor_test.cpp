#include "platform/os/file_descriptor.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file_reader.h"
#include "platform/text/line_reader.h"
#include "tests/support/failure_of.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace qm::test {
namespace {

#ifndef _WIN32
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
#endif

TEST(DescriptorInterrupted, ReadSomeWaitsOnThroughSignalsForTheData) {
#ifdef _WIN32
  GTEST_SKIP() << kNoSignalsOnWindows;
#else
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
#endif
}

TEST(DescriptorInterrupted, WriteAllBytesWritesEveryByteThroughSignalsAndShortWrites) {
#ifdef _WIN32
  GTEST_SKIP() << kNoSignalsOnWindows;
#else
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
#endif
}

// Each reader opens its input through openInput and regularFileSize with verbs of its own;
// the messages are the readers' as they have always been.
TEST(InputFiles, AreRefusedWithEachReadersMessage) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows;
#else
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A writer holds the pipe open, so that opening it for reading could not wait even if it tried.
  const int writer = ::open(pipe.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  struct Row {
    const char* label;
    std::string path;
    std::string fileReader;
    std::string lineReader;
  };
  const std::string missing = dir / "missing";
  const std::string folder = dir / "folder";
  const std::vector<Row> rows{
      {"missing", missing, "cannot open file " + missing + ": No such file or directory",
       "cannot open " + missing + ": No such file or directory"},
      {"folder", folder, "cannot read file " + folder + ": Is a directory",
       "cannot open " + folder + ": Is a directory"},
      {"named pipe", pipe, "cannot read file " + pipe + ": not a regular file",
       "cannot open " + pipe + ": not a regular file"},
      {"device", "/dev/null", "cannot read file /dev/null: not a regular file",
       "cannot open /dev/null: not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(failureOf([&] { FileReader reader(row.path); }), row.fileReader);
    EXPECT_EQ(failureOf([&] { LineReader reader(row.path); }), row.lineReader);
  }
  ::close(writer);
#endif
}

}  // namespace
}  // namespace qm::test

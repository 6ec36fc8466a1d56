#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

namespace qm::test {

// Plays another program that acts once a file is first read: calls meddle on a thread of its
// own when the file at path is first read (by this process or any other), and waits for it to
// return when the watch goes; done tells meddle that the watch is going. Never read, it does
// nothing.
class ReadWatch {
 public:
  ReadWatch(const std::filesystem::path& path, std::function<void(const std::atomic<bool>& done)> meddle)
      : watch_(::inotify_init1(IN_CLOEXEC)) {
    EXPECT_GE(::inotify_add_watch(watch_, path.c_str(), IN_ACCESS), 0) << path;
    thread_ = std::thread([this, meddle = std::move(meddle)] {
      pollfd ready{watch_, POLLIN, 0};
      while (!done_) {
        if (::poll(&ready, 1, 20) <= 0) continue;
        char event[sizeof(inotify_event) + 256];
        if (::read(watch_, event, sizeof event) > 0) meddle(done_);
        return;
      }
    });
  }
  ~ReadWatch() {
    done_ = true;
    thread_.join();
    ::close(watch_);
  }
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

 private:
  int watch_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace qm::test

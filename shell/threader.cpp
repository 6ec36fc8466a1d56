#include "shell/threader.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace qm {

namespace {

std::atomic<int> heartbeatsCreated{0};

void beat(const std::string& line, std::chrono::milliseconds interval, int fd) {
  try {
    for (;;) {
      writeAll(fd, line);
      std::this_thread::sleep_for(interval);
    }
  } catch (const std::system_error&) {
    // The console is gone; a heartbeat has nobody left to tell.
  }
}

}  // namespace

Threader::Threader() : Threader(kHeartbeatInterval, kStdout) {}

Threader::Threader(std::chrono::milliseconds interval, int fd)
    : name_("Thread-" + std::to_string(++heartbeatsCreated)) {
  try {
    writeAll(fd, "started\n");
  } catch (const std::system_error&) {
    // A console that cannot be written must not end the program; the heartbeat stops too.
  }
  std::thread(beat, "Current Thread: " + name_ + "\n", interval, fd).detach();
}

}  // namespace qm

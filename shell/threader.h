#pragma once

#include <chrono>
#include <string>

#include "platform/os/console.h"

namespace qm {

// A heartbeat started after each completed run. The constructor writes "started" and starts
// a detached thread named Thread-N (N counts heartbeats in creation order, from 1) that writes
// "Current Thread: Thread-N" at once and then once per interval until the process ends. It
// never keeps the process alive. Every line goes out in one write.
class Threader {
 public:
  Threader();
  // Another interval and stream, for tests.
  Threader(std::chrono::milliseconds interval, int fd);

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

inline constexpr std::chrono::seconds kHeartbeatInterval{20};

}  // namespace qm

#pragma once

#include <algorithm>
#include <chrono>

// What the two sides of CpuTimeLimit share (html_cpu_limit_posix.cpp, html_cpu_limit_windows.cpp).
namespace qm {

// The calling thread's CPU time; each side's own.
std::chrono::nanoseconds threadCpuTime();

// The CPU time a call may spend, checked against the thread's CPU clock where the call leaves
// an unstoppable stretch: at every so many leaves only, as reading the clock is a system call.
class CpuBudget {
 public:
  explicit CpuBudget(std::chrono::nanoseconds limit) : limit_(std::max(limit, std::chrono::nanoseconds(1))) {}

  std::chrono::nanoseconds limit() const { return limit_; }

  // Starts the budget at the thread's CPU time now.
  void start() { deadline_ = threadCpuTime() + limit_; }

  // Counts one leave; true when this one read the clock and the budget was spent.
  bool spentAtLeave() {
    if (--untilClockRead_ != 0) return false;
    untilClockRead_ = kLeavesPerClockRead;
    return threadCpuTime() > deadline_;
  }

 private:
  static constexpr unsigned kLeavesPerClockRead = 64;

  std::chrono::nanoseconds limit_;
  std::chrono::nanoseconds deadline_{};  // the thread's CPU time at which the call is stopped
  unsigned untilClockRead_ = kLeavesPerClockRead;
};

}  // namespace qm

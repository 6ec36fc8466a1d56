// The Windows side of CpuTimeLimit; the POSIX one is in html_cpu_limit_posix.cpp. Windows has no
// timer on a thread's CPU clock, so the call is stopped only where it leaves an unstoppable
// stretch, against the thread's CPU time.
#include <windows.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>

#include "platform/formats/html_cpu_limit.h"

namespace qm {

struct CpuTimeLimit::State {
  std::chrono::nanoseconds limit{};
  std::chrono::nanoseconds deadline{};  // the thread's CPU time at which the call is stopped
  unsigned untilClockRead = 0;
  std::jmp_buf stop{};
};

namespace {

// Leaving an unstoppable stretch reads the clock at every so many times.
constexpr unsigned kLeavesPerClockRead = 64;

std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::chrono::nanoseconds threadCpuTime() {
  FILETIME creation{}, exited{}, kernel{}, user{};
  GetThreadTimes(GetCurrentThread(), &creation, &exited, &kernel, &user);
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // ticks of 100 ns
}

}  // namespace

CpuTimeLimit::CpuTimeLimit(std::chrono::nanoseconds limit) : state_(std::make_unique<State>()) {
  state_->limit = std::max(limit, std::chrono::nanoseconds(1));
  state_->untilClockRead = kLeavesPerClockRead;
}

CpuTimeLimit::~CpuTimeLimit() = default;

bool CpuTimeLimit::run(void (*body)(void*), void* context) {
  State& state = *state_;
  state.deadline = threadCpuTime() + state.limit;
  if (setjmp(state.stop) != 0) return false;
  body(context);
  return true;
}

void CpuTimeLimit::enterUnstoppable() {}

void CpuTimeLimit::leaveUnstoppable() {
  State& state = *state_;
  if (--state.untilClockRead != 0) return;
  state.untilClockRead = kLeavesPerClockRead;
  if (threadCpuTime() > state.deadline) std::longjmp(state.stop, 1);
}

}  // namespace qm

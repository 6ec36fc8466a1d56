// The Windows side of CpuTimeLimit; the POSIX one is in html_cpu_limit_posix.cpp. Windows has no
// timer on a thread's CPU clock, so the call is stopped only where it leaves an unstoppable
// stretch, against the thread's CPU time.
#include "platform/formats/html_cpu_limit.h"

#include <windows.h>

#include <csetjmp>
#include <cstdint>
#include <memory>

#include "platform/formats/html_cpu_limit_system.h"

namespace qm {

struct CpuTimeLimit::State {
  explicit State(std::chrono::nanoseconds limit) : budget(limit) {}

  CpuBudget budget;
  std::jmp_buf stop{};
};

namespace {

std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::chrono::nanoseconds threadCpuTime() {
  FILETIME creation{}, exited{}, kernel{}, user{};
  GetThreadTimes(GetCurrentThread(), &creation, &exited, &kernel, &user);
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // ticks of 100 ns
}

CpuTimeLimit::CpuTimeLimit(std::chrono::nanoseconds limit) : state_(std::make_unique<State>(limit)) {}

CpuTimeLimit::~CpuTimeLimit() = default;

bool CpuTimeLimit::run(void (*body)(void*), void* context) {
  State& state = *state_;
  state.budget.start();
  if (setjmp(state.stop) != 0) return false;
  body(context);
  return true;
}

void CpuTimeLimit::enterUnstoppable() {}

void CpuTimeLimit::leaveUnstoppable() {
  State& state = *state_;
  if (state.budget.spentAtLeave()) std::longjmp(state.stop, 1);
}

}  // namespace qm

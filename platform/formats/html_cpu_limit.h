#pragma once

#include <chrono>
#include <memory>

namespace qm {

// Stops a call once it has spent a given amount of its thread's CPU time, by jumping out of it;
// time the machine gives to other work does not count. Made for Gumbo's parse: the frames left
// by the jump are C frames and trivial ones of ours that hold nothing but arena memory, so
// nothing is lost with them. The call is stopped wherever it is, also in a long stretch of work
// that neither allocates nor calls back, except inside the stretches it marks unstoppable (the
// allocator's work in the arena). Each thread runs its own; several may run at once.
class CpuTimeLimit {
 public:
  explicit CpuTimeLimit(std::chrono::nanoseconds limit);
  ~CpuTimeLimit();
  CpuTimeLimit(const CpuTimeLimit&) = delete;
  CpuTimeLimit& operator=(const CpuTimeLimit&) = delete;

  // Calls body(context) on this thread, once; false when the limit stopped it.
  bool run(void (*body)(void*), void* context);

  // Bracket work that must not be left halfway. Leaving stops the call if its time ran out
  // meanwhile, and reads the clock now and then, so a call that allocates is stopped in time
  // even where the system gives no timer.
  void enterUnstoppable();
  void leaveUnstoppable();

  // What the call's thread and its stop share; each platform's own.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace qm

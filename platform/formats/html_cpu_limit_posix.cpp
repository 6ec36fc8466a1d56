// The POSIX side of CpuTimeLimit; the Windows one is in html_cpu_limit_windows.cpp.
#include "platform/formats/html_cpu_limit.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>

#include "platform/formats/html_cpu_limit_system.h"

namespace qm {

// The call is stopped by a timer on the thread's CPU clock, which sends a real-time signal to
// that thread alone; the handler jumps out of the call, or leaves the jump to the end of the
// unstoppable stretch it interrupted.
struct CpuTimeLimit::State {
  explicit State(std::chrono::nanoseconds limit) : budget(limit) {}

  CpuBudget budget;
  sigjmp_buf stop{};
  sigset_t previousMask{};
  // Shared with the signal handler.
  volatile std::sig_atomic_t running = 0;
  volatile std::sig_atomic_t unstoppable = 0;
  volatile std::sig_atomic_t expired = 0;  // set once the call is to be stopped
};

std::chrono::nanoseconds threadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

namespace {

// The timer's signal carries the state of the call it limits, which runs on the thread the
// signal is sent to.
void stopOnSignal(int, siginfo_t* info, void*) {
  if (info->si_code != SI_TIMER) return;  // not sent by a timer
  auto* state = static_cast<CpuTimeLimit::State*>(info->si_value.sival_ptr);
  if (state->running == 0) return;  // sent just before the call ended
  state->expired = 1;
  if (state->unstoppable != 0) return;
  state->running = 0;
  siglongjmp(state->stop, 1);
}

// The signal all running limits' timers send, handled by stopOnSignal while at least one
// call runs; the disposition it had before is restored when the last one ends.
struct SharedSignal {
  std::mutex mutex;
  int users = 0;
  int number = 0;  // 0 when every real-time signal was taken
  struct sigaction previous {};
};

SharedSignal& sharedSignal() {
  static SharedSignal shared;
  return shared;
}

// The signal to ask for, or 0 when there is none: the highest real-time signal nobody handles.
int acquireSignal() {
  SharedSignal& shared = sharedSignal();
  const std::lock_guard lock(shared.mutex);
  if (shared.users++ > 0) return shared.number;
  shared.number = 0;
  for (int number = SIGRTMAX; number >= SIGRTMIN && shared.number == 0; --number) {
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) != 0) continue;
    if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL) continue;
    struct sigaction ours {};
    ours.sa_sigaction = stopOnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    if (sigaction(number, &ours, &shared.previous) == 0) shared.number = number;
  }
  return shared.number;
}

void releaseSignal() {
  SharedSignal& shared = sharedSignal();
  const std::lock_guard lock(shared.mutex);
  if (--shared.users == 0 && shared.number != 0) sigaction(shared.number, &shared.previous, nullptr);
}

timespec asTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// The timer on this thread's CPU clock for one call of state's, and the handling of its
// signal, while it lives. Without a free signal or a timer there is none, and the call is
// stopped only where it leaves an unstoppable stretch. Also when the call ends with an
// exception, nothing is left to send a signal or be jumped to.
class ThreadTimer {
 public:
  explicit ThreadTimer(CpuTimeLimit::State& state) : state_(state), signal_(acquireSignal()) {
    if (signal_ != 0) {
      sigset_t ours;
      sigemptyset(&ours);
      sigaddset(&ours, signal_);
      pthread_sigmask(SIG_UNBLOCK, &ours, &state.previousMask);
      sigevent event{};
      event.sigev_notify = SIGEV_THREAD_ID;
      event.sigev_signo = signal_;
      event.sigev_value.sival_ptr = &state;
      event._sigev_un._tid = gettid();  // glibc 2.36 has no name for the thread's field
      timed_ = timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer_) == 0;
    }
  }

  ~ThreadTimer() {
    state_.running = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A signal sent before the timer is gone is handled, and ignored, before timer_delete
    // returns, since the thread doesn't block it.
    if (timed_) timer_delete(timer_);
    if (signal_ != 0) pthread_sigmask(SIG_SETMASK, &state_.previousMask, nullptr);
    releaseSignal();
  }

  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // Sends the signal once the thread has spent span more of its CPU time.
  void start(std::chrono::nanoseconds span) const {
    if (!timed_) return;
    itimerspec once{};
    once.it_value = asTimespec(span);
    timer_settime(timer_, 0, &once, nullptr);
  }

 private:
  CpuTimeLimit::State& state_;
  int signal_;
  timer_t timer_{};
  bool timed_ = false;
};

}  // namespace

CpuTimeLimit::CpuTimeLimit(std::chrono::nanoseconds limit) : state_(std::make_unique<State>(limit)) {}

CpuTimeLimit::~CpuTimeLimit() = default;

bool CpuTimeLimit::run(void (*body)(void*), void* context) {
  State& state = *state_;
  const ThreadTimer timer(state);
  state.budget.start();
  if (sigsetjmp(state.stop, 1) == 0) {
    state.running = 1;
    timer.start(state.budget.limit());
    body(context);
    state.running = 0;
  }
  return state.expired == 0;
}

void CpuTimeLimit::enterUnstoppable() {
  state_->unstoppable = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void CpuTimeLimit::leaveUnstoppable() {
  State& state = *state_;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.unstoppable = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (state.budget.spentAtLeave()) state.expired = 1;
  if (state.expired != 0) {
    state.running = 0;
    siglongjmp(state.stop, 1);
  }
}

}  // namespace qm

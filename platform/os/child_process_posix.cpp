// The POSIX side of child_process.h; the Windows one is in child_process_windows.cpp.
#include "platform/os/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

[[noreturn]] void cannotStart(const std::string& path, const std::string& reason) {
  throw pathFailure("cannot start", path, reason);
}

std::string systemReason(int code) { return std::generic_category().message(code); }

std::chrono::nanoseconds asDuration(const timeval& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
}

}  // namespace

std::string describe(const ChildEnd& end) {
  if (end.exited) return "exit status " + std::to_string(end.code);
  return "signal " + std::to_string(end.code) + " (" + strsignal(end.code) + ")";
}

struct ChildProcess::Impl {
  pid_t pid = -1;
  bool reaped = false;
  // The child's standard input is a socket, so that a write after the child ended fails with
  // EPIPE without sending SIGPIPE to the program (send's MSG_NOSIGNAL); its output is a pipe.
  std::optional<FileDescriptor> input;
  std::optional<FileDescriptor> output;
};

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments)
    : impl_(std::make_unique<Impl>()) {
  // stat never opens the entry, so a named pipe there can't block; exec would refuse it too,
  // but only after the checks below made their descriptors.
  struct stat status {};
  if (::stat(pathFromUtf8(path).c_str(), &status) != 0) cannotStart(path, systemReason(errno));
  if (!S_ISREG(status.st_mode)) cannotStart(path, "not a regular file");

  int input[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
    cannotStart(path, systemReason(errno));
  impl_->input.emplace(input[0]);
  const FileDescriptor childInput(input[1]);
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) cannotStart(path, systemReason(errno));
  impl_->output.emplace(output[0]);
  const FileDescriptor childOutput(output[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childInput.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, childOutput.get(), 1);
  // Whatever the program holds open without close-on-exec stays the program's.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A signal the program ignores would stay ignored across exec: the child gets the defaults.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int number : {SIGPIPE, SIGXCPU, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int failed =
      ::posix_spawn(&impl_->pid, pathFromUtf8(path).c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) cannotStart(path, systemReason(failed));
}

ChildProcess::~ChildProcess() {
  if (impl_->pid <= 0 || impl_->reaped) return;
  ::kill(impl_->pid, SIGKILL);
  int status = 0;
  retryOnInterrupt([&] { return ::waitpid(impl_->pid, &status, 0); });
}

bool ChildProcess::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = retryOnInterrupt(
        [&] { return ::send(impl_->input->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void ChildProcess::closeInput() { impl_->input->close(); }

std::ptrdiff_t ChildProcess::read(char* data, std::size_t size) {
  return readSome(impl_->output->get(), data, size);
}

ChildEnd ChildProcess::wait() {
  int status = 0;
  rusage usage{};
  if (retryOnInterrupt([&] { return ::wait4(impl_->pid, &status, 0, &usage); }) < 0)
    throw std::runtime_error("cannot wait for a child process: " + systemReason(errno));
  impl_->reaped = true;
  ChildEnd end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  end.cpuTimeUp = !end.exited && end.code == SIGXCPU;
  end.cpuTime = asDuration(usage.ru_utime) + asDuration(usage.ru_stime);
  return end;
}

namespace {

void setLimit(int resource, rlim_t soft, rlim_t hard, const char* what) {
  const rlimit limit{soft, hard};
  if (::setrlimit(resource, &limit) != 0)
    throw std::runtime_error(std::string("cannot limit this process's ") + what + ": " + systemReason(errno));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceIsShadowed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceIsShadowed = true;
#else
constexpr bool kAddressSpaceIsShadowed = false;
#endif
#else
constexpr bool kAddressSpaceIsShadowed = false;
#endif

}  // namespace

void boundThisProcess(std::chrono::nanoseconds cpu, std::size_t memory) {
  setLimit(RLIMIT_CORE, 0, 0, "core dumps");
  if (!kAddressSpaceIsShadowed) setLimit(RLIMIT_AS, memory, memory, "memory");
  // SIGXCPU ends the process by its default action; nothing in it handles or blocks the signal.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGXCPU, &defaultAction, nullptr);
  sigset_t cpuSignal;
  sigemptyset(&cpuSignal);
  sigaddset(&cpuSignal, SIGXCPU);
  sigprocmask(SIG_UNBLOCK, &cpuSignal, nullptr);
  // The system's own limit in whole seconds, rounded up, sends SIGXCPU too; a second later SIGKILL.
  const auto seconds = static_cast<rlim_t>(std::ceil(std::chrono::duration<double>(cpu).count()));
  setLimit(RLIMIT_CPU, seconds, seconds + 1, "CPU time");
  // The exact limit: a timer on the process's CPU clock.
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGXCPU;
  timer_t timer{};
  if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
    throw std::runtime_error("cannot limit this process's CPU time: " + systemReason(errno));
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(cpu);
  itimerspec once{};
  once.it_value.tv_sec = static_cast<time_t>(whole.count());
  once.it_value.tv_nsec = static_cast<long>((cpu - whole).count());
  if (once.it_value.tv_sec == 0 && once.it_value.tv_nsec == 0) once.it_value.tv_nsec = 1;
  if (::timer_settime(timer, 0, &once, nullptr) != 0)
    throw std::runtime_error("cannot limit this process's CPU time: " + systemReason(errno));
}

}  // namespace qm

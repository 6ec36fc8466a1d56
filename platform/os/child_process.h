#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// How a child process ended, and the CPU time it spent.
struct ChildEnd {
  bool exited = false;  // ended by returning or exiting; otherwise ended by the system or a signal
  int code = 0;         // its exit status when exited; else the signal (POSIX) or 0
  // Ended by the system when the CPU time it bound itself to was up (boundThisProcess); another
  // process that sends the same signal (POSIX: SIGXCPU) ends it in the same way.
  bool cpuTimeUp = false;
  std::chrono::nanoseconds cpuTime{0};
};

// What ended the child, for a message: "exit status 3", "signal 11 (Segmentation fault)".
std::string describe(const ChildEnd& end);

// A program of ours run as a child process, without a shell: its standard input and output
// are pipes held by this object, its standard error is the program's own, and it inherits no
// other descriptor. Made with posix_spawn on POSIX, so the multi-threaded program is never
// forked. A child still running when the object goes is killed, and never left a zombie.
class ChildProcess {
 public:
  // Starts path with arguments (path itself being the first). Throws std::runtime_error
  // "cannot start PATH: REASON" when nothing is there, something other than a regular file is
  // there (never opened, so a named pipe can't hold the caller) or the system refuses it.
  ChildProcess(const std::string& path, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes all of bytes to the child's standard input; false when the child no longer reads
  // it (it ended), never a signal to the caller.
  bool write(std::string_view bytes);
  // Closes the child's standard input: it reads its end.
  void closeInput();
  // Reads up to size bytes of the child's standard output; 0 once it is closed, -1 on error.
  std::ptrdiff_t read(char* data, std::size_t size);
  // Waits for the child to end. Called once.
  ChildEnd wait();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// For a child that bounds itself: from now on this process may hold at most memory bytes of
// address space and spend at most cpu of CPU time, after which the system ends it (POSIX:
// RLIMIT_AS, and a CPU-time timer whose signal's default action ends the process, with
// RLIMIT_CPU rounded up to whole seconds behind it; Windows: a job object). It dumps no core.
// Its standard input and output carry bytes unchanged. Throws std::runtime_error when a limit
// can't be set. Under AddressSanitizer, whose shadow memory is address space, memory is not bound.
void boundThisProcess(std::chrono::nanoseconds cpu, std::size_t memory);

}  // namespace qm

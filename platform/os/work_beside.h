#pragma once

#include <exception>
#include <functional>
#include <future>
#include <system_error>

namespace qm {

// Starts work on a thread of its own while the caller goes on, and returns its future, which
// waits for the work when it is asked for or destroyed. When no thread can be started, the work
// is done here first. A failure of the work comes out of the future's get().
inline std::future<void> startBeside(const std::function<void()>& work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    std::promise<void> done;
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
    return done.get_future();
  }
}

}  // namespace qm

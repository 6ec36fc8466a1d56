#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace qm::test {

// Runs each job on a thread of its own, all let go at the same moment, so that two runs of a
// tool meet in their checks; returns once every job has ended.
inline void runTogether(const std::vector<std::function<void()>>& jobs) {
  std::atomic<std::size_t> ready{0};
  std::vector<std::thread> threads;
  for (const std::function<void()>& job : jobs) {
    threads.emplace_back([&ready, &jobs, &job] {
      ++ready;
      while (ready < jobs.size()) std::this_thread::yield();
      job();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace qm::test

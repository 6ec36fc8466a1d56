#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

// A fixed set of worker threads running queued jobs. The first job that throws is kept;
// once one has failed, the jobs still queued are dropped and no new ones are taken.
class JobPool {
 public:
  // queueLimit bounds how many jobs wait at once, so a producer faster than the workers
  // never holds more than that in memory.
  explicit JobPool(unsigned workers, std::size_t queueLimit = 4096);
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // Queues the jobs in order, waiting while the queue is full, and wakes the workers once per
  // batch rather than once per job. Returns false once a job has failed since the last
  // wait(); the jobs not yet queued are then dropped.
  bool submitAll(std::vector<std::function<void()>> jobs);
  // True once a job has failed since the last wait().
  bool failed();
  // Returns when every job submitted so far has run or been dropped and no worker is busy;
  // then rethrows the first failure, if any, and forgets it.
  void wait();
  // Drops the jobs still queued, waits for the busy workers and forgets any failure.
  void abandon();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable spaceFree_;
  std::condition_variable allDone_;
  std::deque<std::function<void()>> queue_;
  std::size_t queueLimit_;
  std::size_t busy_ = 0;
  std::size_t idle_ = 0;             // workers waiting for a job
  std::size_t waitingForSpace_ = 0;  // submitters waiting for room in the queue
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace qm

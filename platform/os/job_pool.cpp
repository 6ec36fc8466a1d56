/*
 * Runs queued jobs on worker threads, with one mutex guarding the queue, the counters and the
 * stored failure. A submitter fills the queue up to its limit and sleeps until a worker takes a
 * job out; the job itself runs with the mutex released. The first exception empties the queue and
 * blocks submitting until wait or abandon clears it.
 */
#include "platform/os/job_pool.h"

#include <algorithm>
#include <utility>

namespace qm {

JobPool::JobPool(unsigned workers, std::size_t queueLimit)
    : queueLimit_(std::max<std::size_t>(queueLimit, 1)) {
  workers = std::max(workers, 1u);
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  jobReady_.notify_all();
  spaceFree_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool JobPool::submitAll(std::vector<std::function<void()>> jobs) {
  for (auto next = jobs.begin(); next != jobs.end();) {
    std::unique_lock lock(mutex_);
    ++waitingForSpace_;
    spaceFree_.wait(lock, [this] { return failure_ || stopping_ || queue_.size() < queueLimit_; });
    --waitingForSpace_;
    if (failure_ || stopping_) return false;
    // With a limit of 4, 3 jobs queued and 3 to add, room is 1: one job goes in and the loop waits
    // again for the other two.
    const std::size_t room = queueLimit_ - queue_.size();
    const auto end =
        next + static_cast<std::ptrdiff_t>(std::min(room, static_cast<std::size_t>(jobs.end() - next)));
    const std::size_t added = static_cast<std::size_t>(end - next);
    queue_.insert(queue_.end(), std::make_move_iterator(next), std::make_move_iterator(end));
    next = end;
    // Read under the lock. A busy worker needs no wake-up, since it looks at the queue again
    // before it sleeps.
    const bool wakeAll = idle_ > 1 && added > 1;
    const bool wakeOne = idle_ > 0;
    lock.unlock();
    if (wakeAll)
      jobReady_.notify_all();
    else if (wakeOne)
      jobReady_.notify_one();
  }
  return true;
}

bool JobPool::failed() {
  std::lock_guard lock(mutex_);
  return failure_ != nullptr;
}

void JobPool::wait() {
  std::unique_lock lock(mutex_);
  allDone_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  std::exception_ptr failure = std::exchange(failure_, nullptr);
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void JobPool::abandon() {
  std::unique_lock lock(mutex_);
  queue_.clear();
  spaceFree_.notify_all();
  allDone_.wait(lock, [this] { return busy_ == 0; });
  failure_ = nullptr;
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!stopping_ && queue_.empty()) {
      ++idle_;
      jobReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
    }
    if (stopping_) return;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    const bool someoneWaits = waitingForSpace_ > 0;
    lock.unlock();
    if (someoneWaits) spaceFree_.notify_one();
    std::exception_ptr thrown;
    try {
      job();
    } catch (...) {
      thrown = std::current_exception();
    }
    // Destroys what the job captured outside the mutex, and while busy_ still counts it, so wait
    // cannot return before that is gone.
    job = nullptr;
    lock.lock();
    --busy_;
    if (thrown && !failure_) {
      failure_ = thrown;
      queue_.clear();
      spaceFree_.notify_all();
    }
    if (queue_.empty() && busy_ == 0) allDone_.notify_all();
  }
}

}  // namespace qm

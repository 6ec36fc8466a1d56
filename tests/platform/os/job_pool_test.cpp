/*
 * Runs counting jobs through a JobPool and checks the count after wait(), first over two rounds on
 * one pool, then after a job that throws.
 */
#include "platform/os/job_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

namespace qm::test {
namespace {

TEST(JobPool, RunsEveryJobAndCanBeWaitedOnAgain) {
  JobPool pool(4, 8);
  std::atomic<int> ran{0};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::function<void()>> jobs(100, [&ran] { ++ran; });
    ASSERT_TRUE(pool.submitAll(std::move(jobs)));
    pool.wait();
    EXPECT_EQ(ran.load(), 100 * (round + 1));
  }
}

TEST(JobPool, TheFirstFailureIsThrownOnceAndStopsTheRest) {
  JobPool pool(1, 1000);
  std::atomic<int> ran{0};
  std::vector<std::function<void()>> jobs(1000, [&ran] { ++ran; });
  // The throwing job goes in front of the 1000 counting ones.
  jobs.insert(jobs.begin(), [] { throw std::runtime_error("first"); });
  pool.submitAll(std::move(jobs));
  try {
    pool.wait();
    FAIL() << "the failure should be thrown";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "first");
  }
  // Once wait() has thrown the failure, the pool must report none and accept jobs again.
  EXPECT_FALSE(pool.failed());
  const int before = ran.load();
  ASSERT_TRUE(pool.submitAll({[&ran] { ++ran; }}));
  EXPECT_NO_THROW(pool.wait());
  // Exactly one more: a job left over from the failed batch would raise the count further.
  EXPECT_EQ(ran.load(), before + 1);
}

}  // namespace
}  // namespace qm::test

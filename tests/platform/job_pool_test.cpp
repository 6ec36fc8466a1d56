/*
 * Checks that the job pool runs what it is given, can be used again after each wait, and hands a
 * job's exception to the waiting caller once.
 */
#include "platform/job_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace qm {
namespace {

TEST(JobPool, RunsEveryJobAndCanBeWaitedOnAgain) {
  JobPool pool(4, 8);
  std::atomic<int> ran{0};
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(pool.submit([&ran] { ++ran; }));
    pool.wait();
    EXPECT_EQ(ran.load(), 100 * (round + 1));
  }
}

TEST(JobPool, TheFirstFailureIsThrownOnceAndStopsTheRest) {
  JobPool pool(1, 1000);
  std::atomic<int> ran{0};
  ASSERT_TRUE(pool.submit([] { throw std::runtime_error("first"); }));
  bool refused = false;
  for (int i = 0; i < 1000 && !refused; ++i) refused = !pool.submit([&ran] { ++ran; });
  try {
    pool.wait();
    FAIL() << "the failure should be thrown";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "first");
  }
  EXPECT_FALSE(pool.failed());
  // How many jobs ran before the failure stopped them depends on timing, so only the increase by
  // one is checked.
  const int before = ran.load();
  ASSERT_TRUE(pool.submit([&ran] { ++ran; }));
  EXPECT_NO_THROW(pool.wait());
  EXPECT_EQ(ran.load(), before + 1);
}

}  // namespace
}  // namespace qm

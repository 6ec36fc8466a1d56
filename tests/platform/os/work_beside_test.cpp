/*
 * Starts small pieces of work with startBeside and checks that they run on another thread, that
 * the future's end waits for them, and that their exceptions come out of get.
 */
#include "platform/os/work_beside.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace qm::test {
namespace {

TEST(WorkBeside, RunsOnAnotherThreadAndIsWaitedFor) {
  std::thread::id ranOn;
  bool done = false;
  {
    // The work writes to both locals by reference, so they are read only after the block.
    std::future<void> work = startBeside([&] {
      ranOn = std::this_thread::get_id();
      done = true;
    });
  }  // the future's end waits for the work
  EXPECT_TRUE(done);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(WorkBeside, AFailureComesOutOfGet) {
  std::future<void> work = startBeside([] { throw std::runtime_error("no fonts"); });
  EXPECT_THROW(work.get(), std::runtime_error);
}

}  // namespace
}  // namespace qm::test

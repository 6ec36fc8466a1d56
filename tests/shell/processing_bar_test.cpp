/*
 * Checks the bar's value through start, tick, refresh and stop: start adds the first unit, ticks
 * add one each and wrap, and stop empties the bar.
 */
#include "shell/processing_bar.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

TEST(ProcessingBarTest, IsA444PixelBarFrom0To100StartingEmpty) {
  processing_bar bar;
  EXPECT_EQ(bar.width(), 444);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_FALSE(bar.running());
}

TEST(ProcessingBarTest, StartAddsOneUnitAtOnceAndASecondStartChangesNothing) {
  processing_bar bar;
  bar.start();
  EXPECT_TRUE(bar.running());
  EXPECT_EQ(bar.value(), 1);
  bar.start(1000);
  EXPECT_EQ(bar.value(), 1);
  bar.stop();
  EXPECT_FALSE(bar.running());
  EXPECT_EQ(bar.value(), 0);
}

TEST(ProcessingBarTest, WrapsToEmptyBeforeReaching100) {
  processing_bar bar;
  // The long interval keeps the timer out of the way, so only the direct tick calls count: 1 from
  // start plus 98 ticks is 99, and the next tick gives 0 instead of 100.
  bar.start(60'000);
  int highest = bar.value();
  for (int tick = 0; tick < 98; ++tick) {
    bar.tick();
    highest = std::max(highest, bar.value());
  }
  EXPECT_EQ(bar.value(), 99);
  bar.tick();
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(highest, 99);
  bar.tick();
  EXPECT_EQ(bar.value(), 1);
}

TEST(ProcessingBarTest, StopOnABarNotStartedOnlyEmptiesIt) {
  processing_bar bar;
  bar.setValue(40);
  bar.stop();
  EXPECT_EQ(bar.value(), 0);
  EXPECT_FALSE(bar.running());
}

TEST(ProcessingBarTest, TicksAdvanceOnlyWhenEventsAreProcessed) {
  processing_bar bar;
  bar.start();
  // No events processed: the value stays where start left it however long this takes.
  EXPECT_EQ(bar.value(), 1);
  while (bar.value() == 1) bar.refresh();
  EXPECT_GT(bar.value(), 1);
  bar.stop();
  // Processing events after stop shows that no late tick moves the emptied bar.
  bar.refresh();
  EXPECT_EQ(bar.value(), 0);
}

}  // namespace
}  // namespace qm::test

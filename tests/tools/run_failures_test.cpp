// The handled-failure step, and the closing box of a stopped run.
#include "tools/run_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_host.h"

namespace qm::test {
namespace {

// The same failure is handled in each case; only report, and with it the text of the failure line,
// differs.
struct HandleCase {
  const char* name;
  RunFailures::Report report;
  std::vector<std::string> events;
};

class HandleTest : public testing::TestWithParam<HandleCase> {};

// Comparing the whole event list also fixes the order, failure before trace. The text is checked
// apart, since the report kind must not change what is noted for the closing box.
TEST_P(HandleTest, ReportsThenTracesThenNotesTheEntry) {
  RecordingHost host;
  RunFailures failures;
  failures.handle(host, "didn't work a.txt", "a.txt", "it is gone", GetParam().report);
  EXPECT_EQ(host.events(), GetParam().events);
  EXPECT_EQ(failures.text(), "Failed on a.txt:\nit is gone");
}

INSTANTIATE_TEST_SUITE_P(
    Reports, HandleTest,
    testing::Values(HandleCase{"Reason",
                               RunFailures::Report::reason,
                               {"failure: it is gone", "trace: didn't work a.txt"}},
                    HandleCase{"ReasonAndEntry",
                               RunFailures::Report::reasonAndEntry,
                               {"failure: it is gone: a.txt", "trace: didn't work a.txt"}}),
    [](const testing::TestParamInfo<HandleCase>& row) { return std::string(row.param.name); });

TEST(RunFailuresTest, HandledFailuresAfterTheNamedOnesAreCounted) {
  RecordingHost host;
  RunFailures failures;
  // The report kind is left to its default here, and four entries are one more than the text will
  // name.
  for (const char* entry : {"a", "b", "c", "d"}) failures.handle(host, "didn't work", entry, "why");
  // The heading counts all four, but only the first three are listed with their reasons. A single
  // failure uses the shorter "Failed on" form instead.
  EXPECT_EQ(failures.text(), "4 entries failed, the first 3 of them:\na: why\nb: why\nc: why");
  EXPECT_EQ(host.failures().size(), 4u);
}

// A stopped run's box says what the run did, then what failed before the stop, then the note.
TEST(RunFailuresTest, AStoppedRunSaysWhatFailedBeforeTheStop) {
  RecordingHost host;
  RunFailures failures;
  // With nothing noted yet, the box is the summary followed directly by the note, without a blank
  // line for absent failures.
  failures.closeStopped("Tool", host, "Stopped: did 1 of 3", "\nnote");
  // add notes the failure for the closing text without being given a host.
  failures.add("a.txt", "it is gone");
  failures.closeStopped("Tool", host, "Stopped: did 2 of 3", "\nnote");
  // The host keeps both boxes, so one comparison covers the text without and with a failure. A
  // blank line separates the summary from the failures.
  EXPECT_EQ(host.boxes(), (std::vector<std::string>{"stopped: Tool: Stopped: did 1 of 3\nnote",
                                                    "stopped: Tool: Stopped: did 2 of 3\n\nFailed on "
                                                    "a.txt:\nit is gone\nnote"}));
}

}  // namespace
}  // namespace qm::test

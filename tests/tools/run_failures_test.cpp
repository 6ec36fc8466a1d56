// The handled-failure step: what the error stream, the console and the closing box are told.
#include "tools/run_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_host.h"

namespace qm::test {
namespace {

struct HandleCase {
  const char* name;
  RunFailures::Report report;
  std::vector<std::string> events;
};

class HandleTest : public testing::TestWithParam<HandleCase> {};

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
  for (const char* entry : {"a", "b", "c", "d"}) failures.handle(host, "didn't work", entry, "why");
  EXPECT_EQ(failures.text(), "4 entries failed, the first 3 of them:\na: why\nb: why\nc: why");
  EXPECT_EQ(host.failures().size(), 4u);
}

}  // namespace
}  // namespace qm::test

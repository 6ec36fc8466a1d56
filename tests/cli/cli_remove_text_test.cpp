#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::runCli;
using test::TempDir;
using test::treeOf;
using test::writeFile;

struct Run {
  std::string name;
  std::string source;  // file name in the folder
  std::string bytes;
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> tree;
};

class CliRemoveText : public testing::TestWithParam<Run> {};

TEST_P(CliRemoveText, WritesTheTraceTheBoxesAndTheFiles) {
  TempDir dir;
  if (!GetParam().bytes.empty()) writeFile(dir.path() / GetParam().source, GetParam().bytes);
  const test::CliResult result = runCli({"remove-text", "cat", GetParam().source, "out"}, dir.path());
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  if (GetParam().status == 1) {
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
  } else {
    EXPECT_EQ(result.err, GetParam().err);
  }
  EXPECT_EQ(treeOf(dir.path()), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRemoveText,
    testing::Values(
        Run{"TextSource", "in.txt", "the cat sat\r\non the cat mat", 0, "the  sat\n\non the  mat\n",
            "[info] Remove Text: Operation Completed\n", std::vector<std::string>{"in.txt", "out.txt"}},
        Run{"OtherKind", "in.pdf", "cat", 0, "", "[error] Remove Text: File is not a txt file!\n",
            std::vector<std::string>{"in.pdf"}},
        Run{"MissingSource", "gone.txt", "", 1, "", "cannot open gone.txt", std::vector<std::string>{}}),
    [](const testing::TestParamInfo<Run>& info) { return info.param.name; });

}  // namespace
}  // namespace qm

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

// For cases that need a user without root's rights (root reads and writes everything):
// SetUp skips the test, saying why, where quillmore-cli cannot run as nobody, and run() runs it
// as nobody (nobodyCli()).
class AsNobody : public testing::Test {
 protected:
  void SetUp() override {
    cli_ = nobodyCli();
    if (!cli_.unavailable.empty()) GTEST_SKIP() << cli_.unavailable;
  }

  // quillmore-cli with these arguments as nobody; environment goes before the user switch.
  CliResult run(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory = {},
                const std::string& environment = {}) const {
    return runProgram(cli_.program, arguments, workingDirectory, environment + cli_.prefix);
  }

 private:
  NobodyCli cli_;
};

// One as-nobody case: arrange makes the files under a fresh folder and returns quillmore-cli's
// arguments; check judges the run.
struct NobodyCase {
  std::string label;
  std::function<std::vector<std::string>(const TempDir& dir)> arrange;
  std::function<void(const TempDir& dir, const CliResult& result)> check;
  // The folder the run starts in, under dir (or absolute); empty for the test's own.
  std::filesystem::path from = {};
};

// AsNobody for a table of NobodyCase rows, named by their labels.
class AsNobodyCases : public AsNobody, public testing::WithParamInterface<NobodyCase> {
 protected:
  // Arranges the row's files, runs quillmore-cli as nobody on them and checks the result.
  void runCase() const {
    const TempDir dir;
    const std::vector<std::string> arguments = GetParam().arrange(dir);
    const std::filesystem::path& from = GetParam().from;
    GetParam().check(dir, run(arguments, from.empty() ? from : dir.path() / from));
  }

 public:
  static std::string label(const testing::TestParamInfo<NobodyCase>& info) { return info.param.label; }
};

}  // namespace qm::test

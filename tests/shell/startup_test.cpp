#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

struct BannerCase {
  const char* name;
  const char* logoBytes;  // nullptr: no logo.jpg at all
  const char* reader;     // what is in the banner reader's place beside the program; nullptr: nothing
  const char* told;       // what the report names
};

class StartupTest : public testing::TestWithParam<BannerCase> {};

// Without a readable banner the program reports the failure and ends before its event loop;
// if it entered the loop this test would hang rather than pass. The program runs from a copy
// with no data folder beside it, so the banner can come only from the working directory, and
// with its banner reader where an installed program has it, without it, or with a program there
// that answers nothing.
TEST_P(StartupTest, WithoutAReadableBannerTheProgramReportsAndEndsWithAFailureStatus) {
  TempDir dir;
  if (GetParam().logoBytes != nullptr) writeFile(dir.path() / "logo.jpg", GetParam().logoBytes);
  std::filesystem::create_directories(dir.path() / "bin");
  std::filesystem::copy_file(QM_GUI_PATH, dir.path() / "bin" / "quillmore");
  if (GetParam().reader != nullptr) {
    const std::filesystem::path library = dir.path() / QM_PRIVATE_LIB_DIR;
    std::filesystem::create_directories(library);
    std::filesystem::copy_file(GetParam().reader,
                               library / std::filesystem::path(QM_BANNER_READER).filename());
  }
  const std::string command = "cd " + shellQuote(dir.str()) + " && QT_QPA_PLATFORM=offscreen " +
                              shellQuote(dir / "bin/quillmore") + " </dev/null >out 2>err";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_NE(WEXITSTATUS(raw), 0);
  EXPECT_EQ(readFile(dir.path() / "out"), "");
  const std::string err = readFile(dir.path() / "err");
  EXPECT_NE(err.find("quillmore: cannot show the banner: "), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().told), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Banners, StartupTest,
    testing::Values(BannerCase{"Missing", nullptr, QM_BANNER_READER, "logo.jpg"},
                    BannerCase{"NotAnImage", "plain text\n", QM_BANNER_READER, "logo.jpg"},
                    BannerCase{"Empty", "", QM_BANNER_READER, "logo.jpg"},
                    BannerCase{"NoBannerReader", "plain text\n", nullptr, "quillmore-read-banner"},
                    BannerCase{"ReaderAnswersNothing", "plain text\n", "/bin/true",
                               "no banner from the banner reader"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

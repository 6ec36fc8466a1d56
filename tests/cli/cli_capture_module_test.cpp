// The capture tools live in a module of their own, opened on first use: the other commands start
// without the image, OCR and HTTP libraries, and a missing module is a clear failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/ocr_images.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Whether the dynamic loader's LD_DEBUG=files trace shows it opening a file whose name starts
// with library ("file=/path/libvips.so.42 [0]; needed by ...").
bool loaderOpened(const std::string& trace, const std::string& library) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    const std::string file = line.substr(at + 5, line.find(' ', at) - at - 5);
    if (fs::path(file).filename().string().starts_with(library)) return true;
  }
  return false;
}

TEST(CliCaptureModule, OnlyTheCaptureCommandsLoadTheImageOcrAndHttpLibraries) {
  TempDir empty;
  const CliResult version = runCli({"--version"}, {}, "LD_DEBUG=files");
  const CliResult ocr = runCli({"ocr", empty.str()}, {}, "LD_DEBUG=files");

  ASSERT_EQ(version.status, 0);
  ASSERT_EQ(ocr.status, 0);
  for (const char* library : {"libvips", "libtesseract", "liblept", "libcurl"}) {
    EXPECT_FALSE(loaderOpened(version.err, library)) << library;
  }
  // The same trace shows them once the capture module is opened.
  for (const char* library : {"quillmore-capture", "libvips", "libtesseract", "libcurl"}) {
    EXPECT_TRUE(loaderOpened(ocr.err, library)) << library;
  }
}

struct ModuleLayout {
  const char* label;
  // Where, relative to the folder holding the executable, the module is put; empty for none.
  const char* module;
  // Whether the real module (rather than an empty file) is put there.
  bool real;
  const char* expectedError;
};

class CliCaptureModuleLayout : public testing::TestWithParam<ModuleLayout> {};

// A copy of the program, in bin/ of a folder of its own, with the module where the row says.
TEST_P(CliCaptureModuleLayout, FindsTheModuleOrFailsWithAClearMessage) {
  const ModuleLayout& row = GetParam();
  TempDir prefix;
  const fs::path bin = prefix.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(QM_CLI_PATH, bin / "quillmore-cli");
  fs::path module;
  if (*row.module != '\0') {
    module = (bin / row.module).lexically_normal();
    fs::create_directories(module.parent_path());
    if (row.real)
      fs::copy_file(QM_CAPTURE_MODULE, module);
    else
      writeFile(module, "");
  }
  TempDir images;
  copyFixture(kHelloWorldPng, images.path() / "a.png");
  TempDir output;
  const std::string command = shellQuote((bin / "quillmore-cli").string()) + " ocr " +
                              shellQuote(images.str()) + " </dev/null >" + shellQuote(output / "out") +
                              " 2>" + shellQuote(output / "err");
  const int status = std::system(command.c_str());
  const std::string err = readFile(output.path() / "err");

  if (row.expectedError == nullptr) {
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(fs::exists(images.path() / "parsed_a.txt")) << err;
    return;
  }
  const fs::path reported =
      (bin / QM_CAPTURE_MODULE_DIR / fs::path(QM_CAPTURE_MODULE).filename()).lexically_normal();
  EXPECT_NE(status, 0);
  EXPECT_EQ(err, "cannot load the capture module " + reported.string() + ": " + row.expectedError + "\n");
  EXPECT_FALSE(fs::exists(images.path() / "parsed_a.txt"));
}

const std::string kModuleName = fs::path(QM_CAPTURE_MODULE).filename().string();
const std::string kInstalled = std::string(QM_CAPTURE_MODULE_DIR) + "/" + kModuleName;

INSTANTIATE_TEST_SUITE_P(
    Layouts, CliCaptureModuleLayout,
    testing::Values(ModuleLayout{"installedLayout", kInstalled.c_str(), true, nullptr},
                    ModuleLayout{"besideTheProgramOnly", kModuleName.c_str(), true,
                                 "cannot open shared object file: No such file or directory"},
                    ModuleLayout{"missing", "", false,
                                 "cannot open shared object file: No such file or directory"},
                    ModuleLayout{"notALibrary", kInstalled.c_str(), false, "file too short"}),
    [](const testing::TestParamInfo<ModuleLayout>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qm::test

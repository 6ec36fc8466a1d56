// The image text extraction under real faults: images and folders its user may not read or
// write, and awkward names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/ocr_images.h"
#include "tests/support/recording_host.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tools/capture/image_text.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The closing line of a run that failed on the entry named name, for reason.
std::string failedBox(const std::string& name, const std::string& reason) {
  return "[error] Image Text Extractor: Failed on " + name + ":\\n" + reason + "\n";
}

// An image folder whose image or folder permissions keep nobody out.
struct Denied {
  const char* what;
  fs::perms imageMode;   // the image's permissions
  fs::perms folderMode;  // the folder's permissions
  const char* reported;  // the name the failure report holds
};

void PrintTo(const Denied& denied, std::ostream* out) { *out << denied.what; }

class ImageTextDenied : public AsNobody, public testing::WithParamInterface<Denied> {};

// The first failure ends the loop with "didn't work" naming the file; the closing box names
// the image and the report's reason, and no output is left for the image.
TEST_P(ImageTextDenied, EndsWithDidntWorkAndTheBox) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path folder = dir.path() / "images";
  fs::create_directory(folder);
  copyFixture(kHelloWorldPng, folder / "hello.png");
  fs::permissions(folder / "hello.png", GetParam().imageMode);
  fs::permissions(folder, GetParam().folderMode);

  const CliResult result = run({"ocr", folder.string()});

  EXPECT_EQ(result.status, 3) << result.err;
  const std::string report = result.err.substr(0, result.err.find('\n'));
  EXPECT_NE(report.find((folder / GetParam().reported).string()), std::string::npos) << result.err;
  EXPECT_EQ(result.err, report + "\n" + failedBox("hello.png", report)) << result.err;
  EXPECT_NE(result.out.find("didn't work"), std::string::npos) << result.out;
  EXPECT_EQ(treeOf(folder), std::vector<std::string>{"hello.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTextDenied,
    testing::Values(Denied{"unreadable image", fs::perms::owner_read | fs::perms::owner_write, fs::perms::all,
                           "hello.png"},
                    Denied{"folder that cannot be written", fs::perms::all,
                           fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                           "parsed_hello.txt"}),
    [](const auto& row) {
      std::string name = row.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// An image cut short fails with one report; the image library's own warnings stay off stderr,
// which holds only the report and the closing box.
TEST(ImageTextFaults, TruncatedImageLeavesOnlyTheReportOnStderr) {
  TempDir dir;
  const std::string whole = readFile(fixturePath(kQuietRiverJpg.file));
  writeFile(dir.path() / "cut.jpg", whole.substr(0, whole.size() - 200));

  const CliResult result = runCli({"ocr", dir.str()});

  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.out, "didn't work\n");
  const std::string report =
      "cannot read image " + (dir / "cut.jpg") + ": VipsJpeg: Premature end of input file";
  EXPECT_EQ(result.err, report + "\n" + failedBox("cut.jpg", report));
}

// On a disk too full for the new text, the output of an earlier run stays as it was and no
// other file is left beside it.
TEST(ImageTextFaults, FullDiskLeavesTheOlderOutputWhole) {
  SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  copyFixture(kHelloWorldPng, disk.path() / "hello.png");
  writeFile(disk.path() / "parsed_hello.txt", "older contents");
  {
    std::ofstream filler(disk.path() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  const std::vector<std::string> before = treeOf(disk.path());
  RecordingHost host;

  tesseract(disk.path().string(), host);

  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find((disk.path() / "parsed_hello.txt").string()), std::string::npos)
      << host.failures()[0];
  EXPECT_EQ(readFile(disk.path() / "parsed_hello.txt"), "older contents");
  EXPECT_EQ(treeOf(disk.path()), before);
}

// Images named with spaces, line breaks and bytes that are not UTF-8 are read, each output
// beside its image under the same awkward name.
TEST(ImageTextFaults, AwkwardNamesGetTheirOutputs) {
  TempDir dir;
  const std::vector<std::string> names{"with space\nand break", "latin1-\xE9t\xE9"};
  for (const std::string& name : names) copyFixture(kHelloWorldPng, dir.path() / (name + ".png"));
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(host.failures(), std::vector<std::string>{});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string text = readFile(dir.path() / ("parsed_" + name + ".txt"));
    EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << text;
  }
}

// Images whose decoded pixels together exceed the memory budget are read fewer at a time, and
// each still gets its output, in listing order.
TEST(ImageTextFaults, ImagesBeyondTheMemoryBudgetTogetherAreAllRead) {
  TempDir dir;
  const std::vector<std::string> names{"a.png", "b.png", "c.png"};
  for (const std::string& name : names) copyFixture(kBlankNearLimitPng, dir.path() / name);
  copyFixture(kHelloWorldPng, dir.path() / "d.png");
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(host.failures(), std::vector<std::string>{});
  std::vector<std::string> expected;
  for (const std::string& name : listed) {
    if (name != "d.png") {
      expected.push_back("no text found");
      continue;
    }
    expected.push_back(dir / "parsed_d.txt");
    expected.push_back(readFile(dir.path() / "parsed_d.txt"));
  }
  EXPECT_EQ(host.traces(), expected);
  EXPECT_EQ(treeOf(dir.path()),
            (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png", "noTextFound_a.txt",
                                      "noTextFound_b.txt", "noTextFound_c.txt", "parsed_d.txt"}));
}

}  // namespace
}  // namespace qm::test

/*
 * Runs the ocr command of quillmore-cli on folders of fixture images and compares the trace, the
 * message box line and the parsed_ text files written beside the images. Expected traces are built
 * from the output files themselves, so the cases don't depend on the exact text the engine
 * recognizes. The later cases cover output names that clash, an engine without language data and a
 * run held to one processor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/cli_run.h"
#include "tests/support/ocr_images.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

const std::string kCompleted = "[info] Image Text Extractor: Operation Completed\n";

// The engine's own diagnostics stay off the error stream: it carries only the box line.
TEST(CliOcr, ReadsAFolderAndWritesTheTrace) {
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "a.jpg");
  writeFile(dir.path() / "d.txt", "d");
  const std::string parsed = dir / "parsed_a.txt";

  const CliResult result = runCli({"ocr", dir.str()});

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, kCompleted);
  const std::string text = readFile(parsed);
  // Comparing with an empty list makes a failure print the words that were not recognized.
  EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << text;
  EXPECT_NE(result.out.find(parsed + "\n" + text + "\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("d.txt this is a txt file\n"), std::string::npos) << result.out;
}

// same.jpg and same.png both make parsed_same.txt: the one listed later gets the output named
// from its whole name, and the trace gives each path written with the text in it.
TEST(CliOcr, ImagesThatShareAnOutputNameAreBothKept) {
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "same.png");
  copyFixture(kQuietRiverJpg, dir.path() / "same.jpg");
  // Listing order can differ between systems, so the case asks for it, and does so before the run
  // adds files to the folder. If same.png comes second, its output is parsed_same.png.txt and
  // same.jpg gets parsed_same.txt.
  const std::string later = listNames(dir.str())[1];

  const CliResult result = runCli({"ocr", dir.str()});

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, kCompleted);
  std::string trace;
  for (const std::string& name : {std::string("same.txt"), later + ".txt"}) {
    const std::string path = dir / ("parsed_" + name);
    trace += path + "\n" + readFile(path) + "\n";
  }
  EXPECT_EQ(result.out, trace);
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"parsed_" + later + ".txt", "parsed_same.txt",
                                                          "same.jpg", "same.png"}));
}

TEST(CliOcr, MissingEngineIsReportedOnceAndTheRunFails) {
  TempDir workingDirectory;
  // An empty data folder in the working directory is what the engine is pointed at, so it finds no
  // "eng" data there.
  std::filesystem::create_directories(workingDirectory.path() / "Tesseract-OCR" / "tessdata");
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "a.jpg");

  const CliResult result = runCli({"ocr", dir.str()}, workingDirectory.path());

  const std::string report =
      "cannot start the OCR engine: no readable data for language \"eng\" in Tesseract-OCR/tessdata";
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "didn't work\n");
  // The report stands once on its own line and once inside the box line, where the line break is
  // written as a backslash and an n.
  EXPECT_EQ(result.err, report + "\n[error] Image Text Extractor: Failed on a.jpg:\\n" + report + "\n");
}

TEST(CliOcr, OneProcessorStillReadsEveryImage) {
  // The probe pins a trivial command the same way, so the case is also skipped where processor 0
  // can't be used.
  if (std::system("taskset -c 0 true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no taskset";
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png"}) copyFixture(kHelloWorldPng, dir.path() / name);

  const CliResult result = runCli({"ocr", dir.str()}, {}, "taskset -c 0");

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, kCompleted);
  for (const char* name : {"parsed_a.txt", "parsed_b.txt", "parsed_c.txt"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / name)) << name;
  }
}

}  // namespace
}  // namespace qm::test

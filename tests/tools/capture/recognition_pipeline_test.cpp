#include "tools/capture/recognition_pipeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/ocr_images.h"
#include "tests/support/recognition_pipeline_probe.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

// hello.png decoded (600 x 150, grey) takes about this much while it is read.
constexpr std::uint64_t kHelloMemory = 600 * 150 * 4;

std::vector<std::string> helloImages(const TempDir& dir, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(dir / ("hello" + std::to_string(i) + ".png"));
    copyFixture(kHelloWorldPng, paths.back());
  }
  return paths;
}

struct Budget {
  const char* label;
  std::uint64_t budget;
  // The most memory that may be in use at once.
  std::uint64_t mostInUse;
};

class RecognitionBudget : public testing::TestWithParam<Budget> {};

// However many workers, the images in flight never take more than the budget, and an image
// larger than the whole budget is still read, alone.
TEST_P(RecognitionBudget, KeepsTheImagesInFlightWithinIt) {
  TempDir dir;
  RecognitionPipeline pipeline(helloImages(dir, 6), 3, GetParam().budget);
  for (int i = 0; i < 6; ++i) {
    const std::string text = pipeline.next();
    EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << i << ": " << text;
  }
  const RecognitionPipelineProbe probe(pipeline);
  EXPECT_GE(probe.largestLoad(), kHelloMemory);
  EXPECT_LE(probe.largestLoad(), GetParam().mostInUse);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognitionBudget,
                         testing::Values(Budget{"roomForOne", kHelloMemory + kHelloMemory / 2, kHelloMemory},
                                         Budget{"smallerThanOneImage", kHelloMemory / 2, kHelloMemory},
                                         Budget{"roomForTwo", 2 * kHelloMemory, 2 * kHelloMemory}),
                         [](const testing::TestParamInfo<Budget>& row) {
                           return std::string(row.param.label);
                         });

std::string trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}

struct StartCase {
  const char* label;
  std::vector<const char*> images;
  std::vector<std::size_t> started;
};

class RecognitionStartOrder : public testing::TestWithParam<StartCase> {};

// One worker starts the image with the most pixels first, whatever its colour bands: the
// engine reads a colour image as grey, so its bands add memory but not time.
TEST_P(RecognitionStartOrder, StartsTheMostPixelsFirst) {
  std::vector<std::string> paths;
  for (const char* image : GetParam().images) paths.push_back(fixturePath(image).string());
  RecognitionPipeline pipeline(paths, 1);
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_FALSE(trimmed(pipeline.next()).empty()) << i;
  EXPECT_EQ(RecognitionPipelineProbe(pipeline).startOrder(), GetParam().started);
}

// ocr_noisy_72dpi.jpg: 600 x 140 RGB; ocr_hello_world.png and ocr_quiet_river.jpg: 600 x 150 grey.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecognitionStartOrder,
    testing::Values(
        StartCase{"morePixelsFewerBandsLater", {"ocr_noisy_72dpi.jpg", "ocr_hello_world.png"}, {1, 0}},
        StartCase{"equalsInListOrder",
                  {"ocr_noisy_72dpi.jpg", "ocr_quiet_river.jpg", "ocr_hello_world.png"},
                  {1, 2, 0}}),
    [](const testing::TestParamInfo<StartCase>& row) { return std::string(row.param.label); });

struct Workers {
  std::size_t images;
  unsigned processors;
  std::size_t started;
};

class RecognitionWorkers : public testing::TestWithParam<Workers> {};

// No more engines than the fewest rounds need: they take a long time to start.
TEST_P(RecognitionWorkers, StartsNoMoreThanTheRoundsNeed) {
  const std::vector<std::string> missing(GetParam().images, "/nonexistent/image.png");
  RecognitionPipeline pipeline(missing, GetParam().processors);
  EXPECT_EQ(RecognitionPipelineProbe(pipeline).workerCount(), GetParam().started);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognitionWorkers,
                         testing::Values(Workers{16, 15, 8}, Workers{15, 15, 15}, Workers{31, 15, 11},
                                         Workers{3, 8, 3}, Workers{4, 0, 1}, Workers{0, 4, 0}),
                         [](const testing::TestParamInfo<Workers>& row) {
                           return std::to_string(row.param.images) + "imagesOn" +
                                  std::to_string(row.param.processors);
                         });

// What `tesseract IMAGE -` prints for the image, trimmed.
std::string commandText(const std::string& image) {
  TempDir out;
  const std::string command = "OMP_THREAD_LIMIT=1 tesseract " + shellQuote(image) + " - >" +
                              shellQuote(out / "text") + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "(the tesseract command failed)";
  return trimmed(readFile(out.path() / "text"));
}

class EngineCommandText : public testing::TestWithParam<const char*> {};

// The engine gets the resolution the file records, as its command does; a file that records
// none leaves the engine to estimate one, as the command does too. Each noisy fixture reads
// differently when its recorded resolution is dropped; the blurred one, 16 bits a sample, when
// its samples are rounded to 8 bits otherwise than the command's image reader does.
TEST_P(EngineCommandText, IsTheCommandsText) {
  if (std::system("tesseract --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tesseract command";
  const std::string image = fixturePath(GetParam()).string();
  RecognitionPipeline pipeline({image}, 1);
  const std::string text = trimmed(pipeline.next());
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text, commandText(image));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EngineCommandText,
                         testing::Values("ocr_noisy_300dpi.png", "ocr_noisy_72dpi.jpg",
                                         "ocr_noisy_no_dpi.png", "ocr_noisy_no_dpi.jpg",
                                         "ocr_blurred_16bit.png", "ocr_hello_world.png"),
                         [](const testing::TestParamInfo<const char*>& row) {
                           std::string name = row.param;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qm::test

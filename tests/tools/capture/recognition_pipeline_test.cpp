#include "tools/capture/recognition_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ocr_images.h"
#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::copyFixture;
using test::missingWords;
using test::TempDir;

// hello.png decoded (600 x 150, grey) takes about this much while it is read.
constexpr std::uint64_t kHelloMemory = 600 * 150 * 4;

std::vector<std::string> helloImages(const TempDir& dir, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(dir / ("hello" + std::to_string(i) + ".png"));
    copyFixture(test::kHelloWorldPng, paths.back());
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
    EXPECT_EQ(missingWords(test::kHelloWorldPng, text), std::vector<std::string>{}) << i << ": " << text;
  }
  EXPECT_GE(pipeline.largestLoad(), kHelloMemory);
  EXPECT_LE(pipeline.largestLoad(), GetParam().mostInUse);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognitionBudget,
                         testing::Values(Budget{"roomForOne", kHelloMemory + kHelloMemory / 2, kHelloMemory},
                                         Budget{"smallerThanOneImage", kHelloMemory / 2, kHelloMemory},
                                         Budget{"roomForTwo", 2 * kHelloMemory, 2 * kHelloMemory}),
                         [](const testing::TestParamInfo<Budget>& info) {
                           return std::string(info.param.label);
                         });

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
  EXPECT_EQ(pipeline.workerCount(), GetParam().started);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognitionWorkers,
                         testing::Values(Workers{16, 15, 8}, Workers{15, 15, 15}, Workers{31, 15, 11},
                                         Workers{3, 8, 3}, Workers{4, 0, 1}, Workers{0, 4, 0}),
                         [](const testing::TestParamInfo<Workers>& info) {
                           return std::to_string(info.param.images) + "imagesOn" +
                                  std::to_string(info.param.processors);
                         });

}  // namespace
}  // namespace qm

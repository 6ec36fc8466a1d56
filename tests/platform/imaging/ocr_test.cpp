/*
 * Runs the OCR engine on fixture pictures and on pixel buffers made by hand, and checks the words
 * it finds, the input it refuses and what it leaves behind in the process. Pictures pass through
 * readImagePixels first, since the engine takes decoded pixels and not files. Some tests change
 * the working directory or the locale, which belong to the whole process, through objects that
 * live until the test ends.
 */
#include "platform/imaging/ocr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/imaging/image.h"
#include "tests/support/ocr_images.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

Pixels pixelsOf(const OcrFixture& fixture) {
  return readImagePixels(fixturePath(fixture.file).string(), 100'000'000);
}

std::size_t threadsOfThisProcess() {
  // Linux lists one entry per thread in this folder, so the distance from its first entry to the
  // end iterator is the number of threads.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), {}));
}

// The thread count once joined threads have left /proc (the kernel lists a thread for a moment
// after join returns), waiting at most a second for it to come down to expected. Threads that
// stay alive, such as a pool the engine started, keep the count above it.
std::size_t settledThreadsOfThisProcess(std::size_t expected) {
  for (int attempt = 0; attempt < 100 && threadsOfThisProcess() > expected; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return threadsOfThisProcess();
}

TEST(Ocr, OneEngineReadsTheWordsOfSeveralImages) {
  OcrEngine engine;
  // The first picture comes again after another one, so anything the engine kept from an earlier
  // read would show in the third.
  for (const OcrFixture& fixture : {kHelloWorldPng, kQuietRiverJpg, kHelloWorldPng}) {
    const std::string text = engine.read(pixelsOf(fixture));
    EXPECT_EQ(missingWords(fixture, text), std::vector<std::string>{}) << fixture.file << ": " << text;
  }
  // npos means that nothing but blanks, line breaks and form feeds was found, which an empty text
  // satisfies too.
  EXPECT_EQ(engine.read(pixelsOf(kBlankPng)).find_first_not_of(" \n\f"), std::string::npos);
}

// The engine's own OpenMP teams would oversubscribe the processors when one engine runs per worker.
TEST(Ocr, ReadingStartsNoThreads) {
  OcrEngine engine;
  const Pixels pixels = pixelsOf(kHelloWorldPng);
  const std::size_t before = threadsOfThisProcess();
  engine.read(pixels);
  // A second engine is built and used on a thread of its own, as a worker would do it, since a
  // thread pool may be set up per calling thread.
  std::thread([&] {
    OcrEngine workerEngine;
    workerEngine.read(pixels);
  }).join();
  EXPECT_EQ(settledThreadsOfThisProcess(before), before);
}

struct BadPixels {
  const char* what;
  int width;
  int height;
  int bands;
  // Given apart from the dimensions so that a row can contradict them: 100 x 100 x 3 needs 30000
  // bytes and gets 10000. The rows for two bands and for the width have matching sizes (10 x 10 x
  // 2 = 200, 40000 x 2 x 1 = 80000), so only the property they name can be the cause.
  std::size_t bytes;
};

class OcrRefuses : public testing::TestWithParam<BadPixels> {};

TEST_P(OcrRefuses, PixelsTheEngineCannotTakeWithAnException) {
  // Static, so that rows run in one process share the engine and each starts with what the
  // refusals before it left.
  static OcrEngine engine;
  const BadPixels& bad = GetParam();
  const Pixels pixels{bad.width, bad.height, bad.bands, std::vector<unsigned char>(bad.bytes, 255)};
  EXPECT_THROW(engine.read(pixels), std::runtime_error) << bad.what;
  // The engine is still usable afterwards.
  EXPECT_NE(engine.read(pixelsOf(kHelloWorldPng)).find("HELLO"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, OcrRefuses,
                         testing::Values(BadPixels{"no pixels", 0, 0, 1, 0},
                                         BadPixels{"negative width", -5, 10, 1, 0},
                                         BadPixels{"too few bytes", 100, 100, 3, 100 * 100},
                                         BadPixels{"two bands", 10, 10, 2, 200},
                                         BadPixels{"wider than the engine takes", 40000, 2, 1, 80000}),
                         [](const auto& row) {
                           // GoogleTest allows no spaces in a test name, so "too few bytes"
                           // becomes too_few_bytes.
                           std::string name = row.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(Ocr, TinyImageReadsAsNoText) {
  OcrEngine engine;
  EXPECT_EQ(engine.read(Pixels{1, 1, 1, {0}}).find_first_not_of(" \n\f"), std::string::npos);
}

TEST(Ocr, EmptyPortableDataFolderMeansTheEngineIsMissing) {
  TempDir dir;
  fs::create_directories(dir.path() / "Tesseract-OCR" / "tessdata");
  // The portable folder is looked up relative to the working directory. Being declared after dir,
  // this object is destroyed before it.
  ScopedWorkingDirectory inside(dir.path());
  try {
    OcrEngine engine;
    ADD_FAILURE() << "the engine started without its data";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("Tesseract-OCR/tessdata"), std::string::npos)
        << failure.what();
  }
}

TEST(Ocr, PortableDataFolderIsUsedWhenPresent) {
  const fs::path installed = "/usr/share/tesseract-ocr/5/tessdata/eng.traineddata";
  if (!fs::exists(installed)) GTEST_SKIP() << "no " << installed << " to copy into the portable layout";
  TempDir dir;
  fs::create_directories(dir.path() / "Tesseract-OCR" / "tessdata");
  fs::copy_file(installed, dir.path() / "Tesseract-OCR" / "tessdata" / "eng.traineddata");
  ScopedWorkingDirectory inside(dir.path());
  OcrEngine engine;
  EXPECT_NE(engine.read(pixelsOf(kQuietRiverJpg)).find("RIVER"), std::string::npos);
}

TEST(Ocr, ReadsUnderADecimalCommaLocaleAndLeavesItInPlace) {
  DecimalCommaLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  for (int round = 0; round < 2; ++round) {
    std::string text;
    // Once on this thread, once on a worker thread, as the image text extraction does.
    auto readHello = [&] { text = OcrEngine().read(pixelsOf(kHelloWorldPng)); };
    if (round == 0)
      readHello();
    else
      std::thread(readHello).join();
    EXPECT_EQ(missingWords(kHelloWorldPng, text), std::vector<std::string>{}) << text;
  }
  // The comma must still be in force after both reads: an engine that switches the locale for its
  // own work has to put it back.
  EXPECT_STREQ(localeconv()->decimal_point, ",");
}

}  // namespace
}  // namespace qm::test

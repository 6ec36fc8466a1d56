#include "platform/imaging/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

TEST(Image, BannerIsScaledToExactlyTheAskedSize) {
  for (const char* source : {"logo.jpg"}) {
    const Pixels pixels = readScaledRgb(std::string(QM_FIXTURES_DIR) + "/../../assets/" + source, 700, 111);
    EXPECT_EQ(pixels.width, 700);
    EXPECT_EQ(pixels.height, 111);
    EXPECT_EQ(pixels.bands, 3);
    EXPECT_EQ(pixels.data.size(), 700u * 111u * 3u);
  }
}

TEST(Image, MissingOrBrokenFilesThrowNamingThePath) {
  TempDir dir;
  writeFile(dir.path() / "broken.jpg", "not a picture at all");
  for (const std::string& path : {dir / "missing.jpg", dir / "broken.jpg"}) {
    try {
      readScaledRgb(path, 700, 111);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
    EXPECT_THROW(readImagePixels(path, 1000000), std::runtime_error);
  }
}

// The image library gathers its error messages in one buffer; a report tells only its own file.
TEST(Image, EachFailureReportsOnlyItsOwnFile) {
  TempDir dir;
  writeFile(dir.path() / "first.png", "not a picture at all");
  const std::string jpeg = readFile(std::string(QM_FIXTURES_DIR) + "/ocr_quiet_river.jpg");
  writeFile(dir.path() / "second.jpg", jpeg.substr(0, jpeg.size() - 200));
  EXPECT_THROW(readImagePixels(dir / "first.png", 1000000), std::runtime_error);
  try {
    readImagePixels(dir / "second.jpg", 1000000);
    ADD_FAILURE() << "no failure for second.jpg";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()).find("first.png"), std::string::npos) << failure.what();
  }
}

// Damaged images read side by side on two threads: each report gives its own image's reason,
// never the other's and never none; a 100-byte PNG gets the reason the library warned of.
TEST(Image, ImagesReadSideBySideEachGetTheirOwnReason) {
  TempDir dir;
  const std::string png = readFile(std::string(QM_FIXTURES_DIR) + "/ocr_hello_world.png");
  const std::string jpeg = readFile(std::string(QM_FIXTURES_DIR) + "/ocr_quiet_river.jpg");
  writeFile(dir.path() / "half.png", png.substr(0, png.size() / 2));
  writeFile(dir.path() / "tiny.png", png.substr(0, 100));
  writeFile(dir.path() / "cut.jpg", jpeg.substr(0, 3000));
  struct Reader {
    std::string path;
    std::string reason;  // a piece of the library's reason for this image
    std::vector<std::string> wrong;
  };
  std::vector<Reader> readers{{dir / "half.png", "png", {}},
                              {dir / "tiny.png", "not enough data", {}},
                              {dir / "cut.jpg", "VipsJpeg: Premature end of input file", {}}};
  {
    std::vector<std::jthread> threads;
    for (Reader& reader : readers) {
      threads.emplace_back([&reader] {
        for (int attempt = 0; attempt < 60; ++attempt) {
          try {
            readImagePixels(reader.path, 1000000);
            reader.wrong.push_back("read as whole");
          } catch (const std::runtime_error& failure) {
            const std::string what = failure.what();
            const std::string expected = "cannot read image " + reader.path + ": ";
            if (!what.starts_with(expected) || what.find(reader.reason, expected.size()) == std::string::npos)
              reader.wrong.push_back(what);
          }
        }
      });
    }
  }
  for (const Reader& reader : readers) EXPECT_EQ(reader.wrong, std::vector<std::string>{}) << reader.path;
}

// A damaged image fails every time it is read: the decoder's error at the end of the file is
// never lost to a race between the image library's threads.
TEST(Image, DamagedImageFailsEveryTime) {
  TempDir dir;
  const std::string jpeg = readFile(std::string(QM_FIXTURES_DIR) + "/ocr_quiet_river.jpg");
  const std::string path = dir / "cut.jpg";
  writeFile(path, jpeg.substr(0, jpeg.size() - 200));
  int read = 0;
  for (int attempt = 0; attempt < 300; ++attempt) {
    try {
      readImagePixels(path, 1000000);
      ++read;
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_EQ(read, 0);
}

// A pipe named like an image fails at once instead of waiting for a writer forever.
TEST(Image, PipeIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(readImagePixels(pipe, 1000000), std::runtime_error);
  EXPECT_THROW(readScaledRgb(pipe, 10, 10), std::runtime_error);
}

TEST(Image, TooManyPixelsAreRefused) {
  const std::string logo = std::string(QM_FIXTURES_DIR) + "/../../assets/logo.jpg";
  EXPECT_THROW(readImagePixels(logo, 1000), std::runtime_error);
  const Pixels pixels = readImagePixels(logo, 100'000'000);
  EXPECT_EQ(pixels.width, 1400);
  EXPECT_EQ(pixels.height, 222);
  EXPECT_EQ(pixels.bands, 3);
}

}  // namespace
}  // namespace qm::test

#include "shell/banner_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/imaging/image.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

// The shipped banner, taken as the build scaled it, and a banner of other bytes, which the
// reader reads, come out as the very pixels the image library gives in this process.
TEST(BannerReader, GivesThePixelsOfTheImageLibrarysLanczosScaling) {
  TempDir dir;
  const std::string shipped = std::string(QM_FIXTURES_DIR) + "/../../assets/logo.jpg";
  // Bytes after the image's end, which the decoder never reads, make it another file.
  writeFile(dir.path() / "logo.jpg", readFile(shipped) + "trailing bytes");
  for (const std::string& logo : {shipped, dir / "logo.jpg"}) {
    const Pixels read = BannerReader(logo).pixels();
    const Pixels expected = readScaledRgb(logo, kBannerWidth, kBannerHeight);
    EXPECT_EQ(read.width, kBannerWidth) << logo;
    EXPECT_EQ(read.height, kBannerHeight) << logo;
    EXPECT_EQ(read.bands, 3) << logo;
    EXPECT_EQ(read.data, expected.data) << logo;
  }
}

struct RefusedCase {
  const char* name;
  const char* bytes;  // nullptr: no file at all
};

class BannerReaderRefuses : public testing::TestWithParam<RefusedCase> {};

// A banner the image library can't read is refused with the library's own reason, word for word.
TEST_P(BannerReaderRefuses, WithTheReasonTheImageLibraryGives) {
  TempDir dir;
  const std::string path = dir / "logo.jpg";
  if (GetParam().bytes != nullptr) writeFile(path, GetParam().bytes);
  std::string expected;
  try {
    readScaledRgb(path, kBannerWidth, kBannerHeight);
  } catch (const std::runtime_error& failure) {
    expected = failure.what();
  }
  ASSERT_FALSE(expected.empty());
  BannerReader reader(path);
  try {
    reader.pixels();
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Banners, BannerReaderRefuses,
                         testing::Values(RefusedCase{"Missing", nullptr},
                                         RefusedCase{"NotAnImage", "plain text\n"}, RefusedCase{"Empty", ""},
                                         RefusedCase{"CutShortJpeg", "\xff\xd8\xff\xe0\x00\x10JFIF\x00"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

/*
 * Checks that centredGeometry centres a 700x650 window on screens of several sizes, including ones
 * smaller than the window.
 */
#include "shell/geometry.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

struct GeometryCase {
  int screenWidth;
  int screenHeight;
  const char* expected;
};

class GeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, CentresTheWindowTruncatingTowardZero) {
  const GeometryCase& c = GetParam();
  EXPECT_EQ(centredGeometry(c.screenWidth, c.screenHeight).text(), c.expected);
}

// Each offset is half the difference between screen and window: 801 - 700 = 101 gives 50, and 599
// - 700 = -101 gives -50, where rounding down would give -51. A negative offset keeps the plus
// sign before it.
INSTANTIATE_TEST_SUITE_P(Screens, GeometryTest,
                         testing::Values(GeometryCase{800, 700, "700x650+50+25"},
                                         GeometryCase{801, 701, "700x650+50+25"},
                                         GeometryCase{599, 649, "700x650+-50+0"},
                                         GeometryCase{600, 650, "700x650+-50+0"},
                                         GeometryCase{1920, 1080, "700x650+610+215"}));

}  // namespace
}  // namespace qm::test

/*
 * Checks how splitAtWhiteSpace cuts UTF-8 text into pieces, first against a table of fixed cases
 * and then against Python's own notion of white space. The second test puts one code point at a
 * time between two letters and collects those that cause a cut. It also reads Python's list with
 * splitAtWhiteSpace, so it relies on plain spaces and newlines being split correctly.
 */
#include "platform/text/white_space.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"

namespace qm::test {
namespace {

using Pieces = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Pieces pieces;
};

class SplitsAtWhiteSpace : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitsAtWhiteSpace, DroppingEmptyPieces) {
  EXPECT_EQ(splitAtWhiteSpace(GetParam().text), GetParam().pieces);
}

// U+200B has no width but is not white space, so it stays inside its piece. The byte 0xFF can't
// occur in UTF-8 and is kept as it is.
INSTANTIATE_TEST_SUITE_P(Cases, SplitsAtWhiteSpace,
                         testing::Values(SplitCase{"apple pear", {"apple", "pear"}},
                                         SplitCase{"  apple \t\n pear  ", {"apple", "pear"}},
                                         SplitCase{"   ", {}}, SplitCase{"", {}},
                                         SplitCase{"a\u00a0b\u2003c\u3000d\u202fe\u0085f\x1cg",
                                                   {"a", "b", "c", "d", "e", "f", "g"}},
                                         SplitCase{"zero\u200bwidth", {"zero\u200bwidth"}},
                                         SplitCase{"caf\u00e9 \u4e2d\u6587", {"caf\u00e9", "\u4e2d\u6587"}},
                                         SplitCase{"bad\xff byte", {"bad\xff", "byte"}}));

// Every character Python's str.split() splits at, and no other, splits here too.
TEST(SplitsAtWhiteSpace, TheSameCharactersAsPython) {
  if (!commandAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::optional<std::string> spaces =
      outputOf("python3 -c \"print(' '.join(str(c) for c in range(0x110000) if chr(c).isspace()))\"");
  ASSERT_TRUE(spaces.has_value()) << "python3 failed";
  std::vector<char32_t> pythonSpaces;
  // Python's print ends with a newline; since empty pieces are dropped, std::stoul, which throws
  // on an empty string, never gets one.
  for (const std::string& number : splitAtWhiteSpace(*spaces))
    pythonSpaces.push_back(static_cast<char32_t>(std::stoul(number)));
  std::vector<char32_t> ours;
  // Both lists are built in ascending order, so they can be compared element by element.
  for (char32_t c = 1; c < 0x110000; ++c) {
    // Surrogates have no UTF-8 form.
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string text = "a";
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00A0, for example, becomes 0xC2 0xA0.
      text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      text += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    text += "b";
    // One piece means that c did not split the text.
    if (splitAtWhiteSpace(text).size() == 2) ours.push_back(c);
  }
  EXPECT_EQ(ours, pythonSpaces);
}

}  // namespace
}  // namespace qm::test

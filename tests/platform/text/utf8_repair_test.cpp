/*
 * Checks that repairUtf8 leaves valid UTF-8 as it is, NUL included, and puts one U+FFFD, held in R
 * as its three bytes, in place of each maximal invalid subpart.
 */
#include "platform/text/utf8_repair.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::test {
namespace {

struct Repair {
  std::string bytes;
  std::string expected;
};

class Utf8Repair : public testing::TestWithParam<Repair> {};

// Expected values are what the WHATWG decoder (and Python's "replace" handler) give.
TEST_P(Utf8Repair, ReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(repairUtf8(GetParam().bytes), GetParam().expected);
}

const std::string R = "\xEF\xBF\xBD";

// E2 82 is a correct beginning of a character, so both bytes together give one mark. C0 can never
// begin a character, so C0 AF gives two, one for each byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Repair,
    testing::Values(Repair{"plain", "plain"},
                    Repair{"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
                    Repair{std::string("a\0b", 3), std::string("a\0b", 3)}, Repair{"\xFF", R},
                    Repair{"a\xC3", "a" + R}, Repair{"\xE2\x82", R},
                    Repair{"\xE2\x82"
                           "A",
                           R + "A"},
                    Repair{"\xC0\xAF", R + R}, Repair{"\xED\xA0\x80", R + R + R},
                    Repair{"\xF4\x90\x80\x80", R + R + R + R}, Repair{"\xF0\x9F\x98!", R + "!"},
                    Repair{"\x80\x80", R + R}, Repair{"\xE0\x80\x80", R + R + R},
                    Repair{"\xF8\x88\x80\x80\x80", R + R + R + R + R}, Repair{"", ""}));

}  // namespace
}  // namespace qm::test

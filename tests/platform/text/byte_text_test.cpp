/*
 * Checks, table by table, how an encoding's name is sorted into a ByteLayout and whether given
 * bytes count as ASCII and as valid UTF-8.
 */
#include "platform/text/byte_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::test {
namespace {

struct Layout {
  std::string encoding;
  ByteLayout layout;
};

class ByteLayoutOf : public testing::TestWithParam<Layout> {};

TEST_P(ByteLayoutOf, TellsWhereBytesCanBeCut) {
  EXPECT_EQ(byteLayoutOf(GetParam().encoding), GetParam().layout);
}

// An unknown name gives kOther rather than an exception. Shift_JIS belongs there because the
// second byte of a character can look like ASCII, and ibm-037 because its single bytes are EBCDIC.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ByteLayoutOf,
    testing::Values(Layout{"UTF-8", ByteLayout::kUtf8}, Layout{"utf8", ByteLayout::kUtf8},
                    Layout{"windows-1252", ByteLayout::kAsciiSingleByte},
                    Layout{"ISO-8859-1", ByteLayout::kAsciiSingleByte},
                    Layout{"US-ASCII", ByteLayout::kAsciiSingleByte}, Layout{"Shift_JIS", ByteLayout::kOther},
                    Layout{"GB18030", ByteLayout::kOther}, Layout{"ibm-037", ByteLayout::kOther},
                    Layout{"no-such-encoding", ByteLayout::kOther}));

struct Bytes {
  std::string bytes;
  bool ascii;
  bool utf8;
};

class ByteChecks : public testing::TestWithParam<Bytes> {};

TEST_P(ByteChecks, AsciiAndUtf8) {
  EXPECT_EQ(isAscii(GetParam().bytes), GetParam().ascii);
  EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().utf8);
}

// The last three are a character missing its third byte, an overlong form of "/", and a surrogate
// written as UTF-8. The long runs put the first byte that is not ASCII at offset 23, well past the
// start.
INSTANTIATE_TEST_SUITE_P(Cases, ByteChecks,
                         testing::Values(Bytes{"", true, true},
                                         Bytes{"plain text, long enough for words", true, true},
                                         Bytes{"long ascii run then caf\u00e9", false, true},
                                         Bytes{"\U0001F600 and \u65e5", false, true},
                                         Bytes{"long ascii run then caf\xe9", false, false},
                                         Bytes{"cut \xe2\x82", false, false}, Bytes{"\xc0\xaf", false, false},
                                         Bytes{"\xed\xa0\x80 surrogate", false, false}));

}  // namespace
}  // namespace qm::test

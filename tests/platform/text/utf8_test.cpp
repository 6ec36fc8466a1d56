/*
 * Checks the functions that walk, repair, escape, encode and cut UTF-8 text, chiefly with tables
 * of parameters. They share one idea of invalid input: a correct beginning of a character that
 * breaks off counts as one unit, and a byte that can't begin or continue one stands alone.
 * repairUtf8 replaces such a unit, nextUtf8 steps over it, and escapeInvalidUtf8 shows its bytes.
 * The two length functions say how many leading bytes can be kept without splitting a character.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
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

// After F4 only 80 to 8F may follow, since U+10FFFF is the largest code point. So F4 90 80 80
// breaks off after its first byte, and the three continuation bytes are invalid one by one: four
// marks. F0 9F 98 before "!" is a correct beginning, so it gives one.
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

TEST(Utf8Escape, ShowsEachByteOutsideValidUtf8AsHex) {
  EXPECT_EQ(escapeInvalidUtf8("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(escapeInvalidUtf8("caf\xe9.txt"), "caf\\xe9.txt");
  // Escaping goes byte by byte, so the cut character E2 82 shows as two escapes where repairUtf8
  // would give a single mark. The valid character right after FF is kept.
  EXPECT_EQ(escapeInvalidUtf8("\xe2\x82 \xff\xc3\xa9"), "\\xe2\\x82 \\xff\xc3\xa9");
  EXPECT_EQ(escapeInvalidUtf8(""), "");
}

// One call of nextUtf8 on bytes: from is the index it starts at and to the index it must leave. An
// empty code means that the bytes there are invalid, which keeps them apart from a NUL, a valid
// character with code 0.
struct Step {
  const char* label;
  std::string bytes;
  std::size_t from;
  std::optional<char32_t> code;
  std::size_t to;
};

class NextUtf8 : public testing::TestWithParam<Step> {};

TEST_P(NextUtf8, DecodesOneCharacterOrSkipsOneMaximalInvalidSubpart) {
  // nextUtf8 takes the index by reference and moves it, so the check of the index must come after
  // the call.
  std::size_t index = GetParam().from;
  EXPECT_EQ(nextUtf8(GetParam().bytes, index), GetParam().code);
  EXPECT_EQ(index, GetParam().to);
}

// The euro sign at index 1 takes three bytes and leaves the index at 4. An invalid start moves it
// too, by at least one byte, so a loop over the text always ends: E0 80 steps over one byte, since
// 80 may not follow E0, and F0 9F 98 at the end over all three.
INSTANTIATE_TEST_SUITE_P(Cases, NextUtf8,
                         testing::Values(Step{"ascii", "ab", 1, U'b', 2},
                                         Step{"nul", std::string(1, '\0'), 0, U'\0', 1},
                                         Step{"twoBytes", "\xC3\xA9!", 0, U'\u00E9', 2},
                                         Step{"threeBytes", "x\xE2\x82\xAC", 1, U'\u20AC', 4},
                                         Step{"fourBytes", "\xF0\x9F\x98\x80", 0, U'\U0001F600', 4},
                                         Step{"largest", "\xF4\x8F\xBF\xBF", 0, U'\U0010FFFF', 4},
                                         Step{"strayContinuation", "\x80\x80", 0, std::nullopt, 1},
                                         Step{"overlongLead", "\xC0\xAF", 0, std::nullopt, 1},
                                         Step{"overlongThree", "\xE0\x80\x80", 0, std::nullopt, 1},
                                         Step{"surrogate", "\xED\xA0\x80", 0, std::nullopt, 1},
                                         Step{"pastLargest", "\xF4\x90\x80\x80", 0, std::nullopt, 1},
                                         Step{"noLead", "\xF8\x88", 0, std::nullopt, 1},
                                         Step{"cutBeforeAscii",
                                              "\xE2\x82"
                                              "A",
                                              0, std::nullopt, 2},
                                         Step{"cutAtEnd", "\xF0\x9F\x98", 0, std::nullopt, 3}),
                         [](const testing::TestParamInfo<Step>& row) {
                           return std::string(row.param.label);
                         });

struct EncodedCodePoint {
  char32_t code;
  std::string utf8;
};

class AppendUtf8 : public testing::TestWithParam<EncodedCodePoint> {};

TEST_P(AppendUtf8, WritesTheShortestFormAfterWhatOutHeld) {
  // Starting with "x" shows that the function appends and doesn't overwrite.
  std::string out = "x";
  appendUtf8(out, GetParam().code);
  EXPECT_EQ(out, "x" + GetParam().utf8);
}

// The last code point of each length and the first of the next.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, AppendUtf8,
    testing::Values(EncodedCodePoint{0x00, std::string(1, '\0')}, EncodedCodePoint{0x7F, "\x7F"},
                    EncodedCodePoint{0x80, "\xC2\x80"}, EncodedCodePoint{0x7FF, "\xDF\xBF"},
                    EncodedCodePoint{0x800, "\xE0\xA0\x80"}, EncodedCodePoint{0xFFFD, "\xEF\xBF\xBD"},
                    EncodedCodePoint{0xFFFF, "\xEF\xBF\xBF"}, EncodedCodePoint{0x10000, "\xF0\x90\x80\x80"},
                    EncodedCodePoint{0x10FFFF, "\xF4\x8F\xBF\xBF"}));

// whole is the number of leading bytes that remain once a character cut at the end is left out.
struct Cut {
  std::string bytes;
  std::size_t whole;
};

class WholeUtf8Length : public testing::TestWithParam<Cut> {};

TEST_P(WholeUtf8Length, LeavesOutOnlyACharacterCutAtTheEnd) {
  EXPECT_EQ(wholeUtf8Length(GetParam().bytes), GetParam().whole);
}

// The pairs show the same character cut and complete: "a" with E2 82 keeps 1 byte, and with E2 82
// AC it keeps all 4. Empty input gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, WholeUtf8Length,
                         testing::Values(Cut{"", 0}, Cut{"abc", 3}, Cut{"a\xC3", 1}, Cut{"a\xC3\xA9", 3},
                                         Cut{"a\xE2\x82", 1}, Cut{"a\xE2\x82\xAC", 4},
                                         Cut{"a\xF0\x9F\x98", 1}, Cut{"a\xF0\x9F\x98\x80", 5},
                                         // Stray continuation bytes are no cut character: they stay.
                                         Cut{"\x80\x80\x80\x80", 4}));

// length is the longest prefix of bytes that has at most maxBytes bytes and splits no character.
struct Prefix {
  const char* label;
  std::string bytes;
  std::size_t maxBytes;
  std::size_t length;
};

class Utf8PrefixLength : public testing::TestWithParam<Prefix> {};

TEST_P(Utf8PrefixLength, CutsOnlyBetweenCharacters) {
  EXPECT_EQ(utf8PrefixLength(GetParam().bytes, GetParam().maxBytes), GetParam().length);
}

// A text within the limit is kept whole, so 4 bytes with a limit of 9 give 4. Otherwise a cut
// before a continuation byte moves back to the start of its character: with a limit of 4, "a" and
// a four-byte character give 1. The result may be 0 when even the first character doesn't fit. In
// "ab" followed by three stray bytes, the cut at 4 moves back past them to "b" and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8PrefixLength,
    testing::Values(Prefix{"shortEnough", "ab\xC3\xA9", 9, 4}, Prefix{"exactly", "ab\xC3\xA9", 4, 4},
                    Prefix{"beforeAscii", "abc", 2, 2}, Prefix{"insideTwoBytes", "a\xC3\xA9", 2, 1},
                    Prefix{"insideThreeBytes", "a\xE2\x82\xAC", 3, 1},
                    Prefix{"insideFourBytes",
                           "a\xF0\x9F\x98\x80"
                           "b",
                           4, 1},
                    Prefix{"beforeALead", "a\xC3\xA9\xC3\xA9", 3, 3},
                    Prefix{"nothingKept", "\xE2\x82\xAC", 2, 0},
                    // Stray continuation bytes go with the character before them.
                    Prefix{"strayContinuations", "ab\x80\x80\x80", 4, 1}, Prefix{"empty", "", 5, 0}),
    [](const testing::TestParamInfo<Prefix>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace qm::test

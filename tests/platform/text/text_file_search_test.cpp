/*
 * Checks that TextFileSearch, which looks for needles in a file it reads piece by piece, answers
 * as a search of the whole decoded text would. The tests write files into a TempDir of their own,
 * build a search from an encoding, needles and a piece size, and ask holdsAny. Four of the five
 * repeat the question over a range of piece sizes, so that a cut falls at every place where it
 * could split a character, a line end or a needle. Where the expected answer isn't written out,
 * readTextFile supplies it, and failureOf turns a failure into text that can be compared, empty
 * when nothing failed.
 */
#include "platform/text/text_file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/failure_of.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

struct Needles {
  const char* label;
  std::vector<std::string> needles;
  bool found;
};

TEST(TextFileSearch, FindsANeedleAcrossAnyCutBetweenPieces) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "I like pears \u20ac\r\nand apples.");
  // The file is 29 bytes, so piece sizes from 29 to 32 can take it in one read. Needles are
  // matched against the decoded text, where "\r\n" has become "\n": that is why the euro sign
  // followed by "\nand" is found while the raw "\r\n" is not.
  const std::vector<Needles> rows{
      {"one needle", {"pears"}, true},
      {"the second of two", {"plum", "apples."}, true},
      {"a multi-byte character and a line end", {"\u20ac\nand"}, true},
      {"beginning with a multi-byte character", {"\u20ac"}, true},
      {"at the very start, its rarest byte inside it", {"I lik"}, true},
      {"one byte too long at the end", {"apples.."}, false},
      {"case differs", {"Pears"}, false},
      {"the raw line end", {"\r\n"}, false},
      {"no needles", {}, false},
  };
  for (const Needles& row : rows) {
    SCOPED_TRACE(row.label);
    for (std::size_t pieceBytes = 1; pieceBytes <= 32; ++pieceBytes) {
      EXPECT_EQ(TextFileSearch("UTF-8", row.needles, pieceBytes).holdsAny(dir / "a.txt"), row.found)
          << pieceBytes << " bytes a piece";
    }
  }
}

// The search of the bytes as they are read agrees with searching the whole reading, for texts
// made of pieces that cut characters and line ends, bytes that don't decode, and any cut.
TEST(TextFileSearch, AgreesWithSearchingTheWholeReading) {
  TempDir dir;
  // A lone "\r" and "\n" can meet to form one line end. No part begins with a continuation byte,
  // so "\xe2\x82" is never completed and any text holding it or "\xff" fails to decode.
  const std::vector<std::string> parts{"a",          "b",  "ab", "\u00e9",   "\u20ac",
                                       "\U0001F600", "\r", "\n", "\xe2\x82", "\xff"};
  const std::vector<std::vector<std::string>> needleSets{
      {"ab"}, {"b\u00e9"}, {"\u20ac"}, {"\U0001F600a", "ba"}, {"\xa9"}, {"a\nb"}, {"bab", "aab"}};
  // The fixed seed gives the same texts on each run. A count from 0 to 11 parts includes the empty
  // file.
  std::mt19937 random(16);
  for (int text = 0; text < 200; ++text) {
    std::string bytes;
    const std::size_t count = random() % 12;
    for (std::size_t i = 0; i < count; ++i) bytes += parts[random() % parts.size()];
    writeFile(dir.path() / "a.txt", bytes);
    std::string whole;
    const std::string failure = failureOf([&] { whole = readTextFile(dir / "a.txt", "UTF-8"); });
    for (const std::vector<std::string>& needles : needleSets) {
      const bool found = std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
        return whole.find(needle) != std::string::npos;
      });
      for (std::size_t pieceBytes = 1; pieceBytes <= 9; ++pieceBytes) {
        bool searched = false;
        EXPECT_EQ(failureOf([&] {
                    searched = TextFileSearch("UTF-8", needles, pieceBytes).holdsAny(dir / "a.txt");
                  }),
                  failure);
        // After a failure both whole and searched say nothing about the needles, so only the
        // failure texts are compared then.
        if (failure.empty()) {
          EXPECT_EQ(searched, found) << testing::PrintToString(bytes) << " " << needles[0] << " "
                                     << pieceBytes;
        }
      }
    }
  }
}

// A needle found early does not spare the rest of the file its decoding, and the failure is
// the whole reading's wherever the pieces are cut.
TEST(TextFileSearch, AFileThatDoesNotDecodeAfterAMatchFailsAsItsReading) {
  TempDir dir;
  const std::vector<std::pair<const char*, std::string>> rows{
      {"an invalid byte", "pears first, then caf\xe9 au lait"},
      {"a character cut at the end", "pears first, then \xe2\x82"},
  };
  for (const auto& [label, bytes] : rows) {
    SCOPED_TRACE(label);
    writeFile(dir.path() / "a.txt", bytes);
    const std::string expected = failureOf([&] { readTextFile(dir / "a.txt", "UTF-8"); });
    // Without a failure to expect, the loop below would merely compare empty strings.
    ASSERT_NE(expected, "");
    // The last size is one more than the file's length, so a read that comes up short is covered
    // too.
    for (std::size_t pieceBytes = 1; pieceBytes <= bytes.size() + 1; ++pieceBytes) {
      EXPECT_EQ(failureOf([&] { TextFileSearch("UTF-8", {"pears"}, pieceBytes).holdsAny(dir / "a.txt"); }),
                expected)
          << pieceBytes << " bytes a piece";
    }
  }
}

// Another encoding than UTF-8 is decoded before the search, so needles are UTF-8 text.
TEST(TextFileSearch, TheTextOfAnotherEncodingIsSearched) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "caf\xe9 au lait");
  for (std::size_t pieceBytes = 1; pieceBytes <= 16; ++pieceBytes) {
    EXPECT_TRUE(TextFileSearch("windows-1252", {"caf\u00e9"}, pieceBytes).holdsAny(dir / "a.txt"))
        << pieceBytes;
    // The byte E9 has become C3 A9 in the decoded text, so a needle in the file's own encoding
    // matches nothing.
    EXPECT_FALSE(TextFileSearch("windows-1252", {"caf\xe9"}, pieceBytes).holdsAny(dir / "a.txt"))
        << pieceBytes;
  }
}

// One search over many files sees each file's bytes alone, whatever the files before left.
TEST(TextFileSearch, ASearchOfManyFilesSeesEachAlone) {
  TempDir dir;
  writeFile(dir.path() / "long.txt", std::string(100, 'x') + " pears " + std::string(100, 'x'));
  writeFile(dir.path() / "short.txt", "pea");
  writeFile(dir.path() / "bad.txt", "pears \xe2\x82");
  writeFile(dir.path() / "empty.txt", "");
  // One object serves all the calls below, and their order matters. "pea" could pass for the start
  // of a needle, and bad.txt throws after its match, so a leftover match or partial character
  // would show in empty.txt. The last call shows that the search still works after a failure.
  TextFileSearch search("UTF-8", {"pears"}, 8);
  EXPECT_TRUE(search.holdsAny(dir / "long.txt"));
  EXPECT_FALSE(search.holdsAny(dir / "short.txt"));
  EXPECT_THROW(search.holdsAny(dir / "bad.txt"), std::runtime_error);
  EXPECT_FALSE(search.holdsAny(dir / "empty.txt"));
  EXPECT_TRUE(search.holdsAny(dir / "long.txt"));
}

}  // namespace
}  // namespace qm::test

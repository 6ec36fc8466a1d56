/*
 * Checks textFileHoldsAny, which tells whether a text file, decoded and read in pieces of a given
 * size, holds at least one of the needles. The first test repeats each search over many piece
 * sizes, the second puts a bad byte behind a match.
 */
#include "platform/text_file_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;
using test::writeFile;

struct Needles {
  const char* label;
  std::vector<std::string> needles;
  bool found;
};

TEST(TextFileSearch, FindsANeedleAcrossAnyCutBetweenPieces) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "I like pears \u20ac\r\nand apples.");
  const std::vector<Needles> rows{
      {"one needle", {"pears"}, true},
      {"the second of two", {"plum", "apples."}, true},
      {"a multi-byte character and a line end", {"\u20ac\nand"}, true},
      {"case differs", {"Pears"}, false},
      {"the raw line end", {"\r\n"}, false},
      {"no needles", {}, false},
  };
  for (const Needles& row : rows) {
    SCOPED_TRACE(row.label);
    // The file has 29 bytes, so the sizes run from cuts inside the three-byte euro sign and
    // between \r and \n up to the whole file in one piece.
    for (std::size_t pieceBytes = 1; pieceBytes <= 32; ++pieceBytes) {
      EXPECT_EQ(textFileHoldsAny(dir / "a.txt", "UTF-8", row.needles, pieceBytes), row.found)
          << pieceBytes << " bytes a piece";
    }
  }
}

// A needle found early does not spare the rest of the file its decoding.
TEST(TextFileSearch, AFileThatDoesNotDecodeAfterAMatchFails) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "pears first, then caf\xe9 au lait");
  try {
    textFileHoldsAny(dir / "a.txt", "UTF-8", {"pears"}, 4);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    // The offset counts from the start of the file, not of the four-byte piece: 21 bytes come
    // before 0xE9.
    EXPECT_NE(std::string(failure.what()).find("0xE9 at offset 21"), std::string::npos) << failure.what();
  }
}

}  // namespace
}  // namespace qm

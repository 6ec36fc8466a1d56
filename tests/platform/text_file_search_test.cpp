#include "platform/text_file_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;
using test::writeFile;

struct Encoded {
  const char* label;
  std::string bytes;
  const char* encoding;
};

// Characters of one to four bytes, double-byte characters, and line ends that pieces may cut.
std::vector<Encoded> encodedTexts() {
  return {
      {"UTF-8 of one to four bytes", "a\u00e9\u20ac\U0001F600b\u00e9", "UTF-8"},
      {"UTF-8 line ends", "one\r\ntwo\rthree\r\n\r\nend\r", "UTF-8"},
      {"windows-1252", "caf\xe9 \x80\r\n", "windows-1252"},
      {"Shift_JIS", "\x82\xa0\x82\xa2" "a\x93\xfa\x96\x7b\r\n", "Shift_JIS"},
      {"UTF-16LE", std::string("a\0\xe9\0\x3d\xd8\x00\xde\r\0\n\0", 12), "UTF-16LE"},
  };
}

// The text of the file at path, joined from the pieces of pieceBytes bytes.
std::string joinedPieces(const std::string& path, const std::string& encoding, std::size_t pieceBytes) {
  std::string joined;
  readTextFileInPieces(
      path, encoding,
      [&](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
      },
      pieceBytes);
  return joined;
}

std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

TEST(TextFileInPieces, PiecesJoinedAreTheWholeTextWhereverTheyAreCut) {
  TempDir dir;
  for (const Encoded& row : encodedTexts()) {
    SCOPED_TRACE(row.label);
    writeFile(dir.path() / "a.txt", row.bytes);
    const std::string whole = readTextFile(dir / "a.txt", row.encoding);
    for (std::size_t pieceBytes = 1; pieceBytes <= row.bytes.size() + 1; ++pieceBytes) {
      EXPECT_EQ(joinedPieces(dir / "a.txt", row.encoding, pieceBytes), whole)
          << pieceBytes << " bytes a piece";
    }
  }
}

// The failure of a file that doesn't decode is readTextFile's, whichever piece it falls in.
TEST(TextFileInPieces, FailuresAreTheWholeReadingsNamingTheFile) {
  TempDir dir;
  const std::vector<Encoded> rows{
      {"invalid byte late in the file", "caf\u00e9 au lait, caf\xe9", "UTF-8"},
      {"character cut at the end", "caf\u00e9 \xe2\x82", "UTF-8"},
      {"invalid Shift_JIS", "\x82\xa0\x82\xa0\x82\xff", "Shift_JIS"},
      {"unknown encoding", "text", "no-such-encoding"},
  };
  for (const Encoded& row : rows) {
    SCOPED_TRACE(row.label);
    writeFile(dir.path() / "bad.txt", row.bytes);
    const std::string expected = failureOf([&] { readTextFile(dir / "bad.txt", row.encoding); });
    ASSERT_NE(expected.find(dir / "bad.txt"), std::string::npos) << expected;
    for (std::size_t pieceBytes = 1; pieceBytes <= row.bytes.size() + 1; ++pieceBytes) {
      EXPECT_EQ(failureOf([&] { joinedPieces(dir / "bad.txt", row.encoding, pieceBytes); }), expected)
          << pieceBytes << " bytes a piece";
    }
  }
  EXPECT_NE(failureOf([&] { joinedPieces(dir / "missing.txt", "UTF-8", 4); }).find(dir / "missing.txt"),
            std::string::npos);
}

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
  EXPECT_NE(
      failureOf([&] { textFileHoldsAny(dir / "a.txt", "UTF-8", {"pears"}, 4); }).find("0xE9 at offset 21"),
      std::string::npos);
}

}  // namespace
}  // namespace qm

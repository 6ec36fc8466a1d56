/*
 * Checks reading and writing of text files: readTextFile gives a file's content as UTF-8 with "\n"
 * line ends, and writeTextFile goes the other way, with the platform's line ends. The whole
 * reading is tested first against literal results, then serves as the reference for
 * readTextFileInPieces. joinedPieces gathers what the callback receives, and both the joined text
 * and the failure text must equal those of the whole reading at each piece size.
 */
#include "platform/text/text_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/failure_of.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

TEST(TextFile, ReadingGivesUniversalLineEnds) {
  TempDir dir;
  // "\r\n" counts as one line end and a lone "\r" as another, so "\n\r\n" gives two line feeds,
  // not three.
  writeFile(dir.path() / "a.txt", "one\r\ntwo\rthree\n\r\nend\r");
  EXPECT_EQ(readTextFile(dir / "a.txt", "UTF-8"), "one\ntwo\nthree\n\nend\n");
}

TEST(TextFile, ReadingDecodesFromTheEncoding) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "caf\xe9 \x80");
  EXPECT_EQ(readTextFile(dir / "a.txt", "windows-1252"), "caf\u00e9 \u20ac");
}

TEST(TextFile, ReadingFailuresNameThePath) {
  TempDir dir;
  writeFile(dir.path() / "latin.txt", "caf\xe9 au lait");
  // A folder in the file's place fails for another reason than a missing file or a bad byte, yet
  // its message must name the path too.
  std::filesystem::create_directory(dir.path() / "folder.txt");
  for (const std::string name : {"latin.txt", "folder.txt", "missing.txt"}) {
    const std::string message = failureOf([&] { readTextFile(dir / name, "UTF-8"); });
    EXPECT_NE(message.find(dir / name), std::string::npos) << message;
  }
  // The offset counts bytes from zero: "caf" takes 0 to 2, so the bad byte is at 3.
  EXPECT_NE(failureOf([&] { readTextFile(dir / "latin.txt", "UTF-8"); }).find("0xE9 at offset 3"),
            std::string::npos);
}

TEST(TextFile, WritingEscapesWhatTheEncodingCannotHold) {
  TempDir dir;
  writeTextFile(dir / "out.txt", "caf\u00e9\n\u2615", "US-ASCII");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), std::string("caf\\N{LATIN SMALL LETTER E WITH ACUTE}") +
                                                  std::string(platformLineEnd()) + "\\N{HOT BEVERAGE}");
  // The second text is shorter than the first, so an overwrite that left the old tail in place
  // would show here.
  writeTextFile(dir / "out.txt", "short", "UTF-8");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "short");
}

TEST(TextFile, WritingIntoAMissingFolderNamesThePath) {
  TempDir dir;
  const std::string path = dir / "no/such/out.txt";
  EXPECT_NE(failureOf([&] { writeTextFile(path, "x", "UTF-8"); }).find(path), std::string::npos);
}

// A file's raw bytes with the name of the encoding to read them in. Rows that decode and rows that
// must fail both use it.
struct Encoded {
  const char* label;
  std::string bytes;
  const char* encoding;
};

// Characters of one to four bytes, double-byte characters, and line ends that pieces may cut.
std::vector<Encoded> encodedTexts() {
  // The UTF-16LE bytes contain NULs, so their length, 12, is passed explicitly: six units, two of
  // which are the surrogate pair for U+1F600. The Shift_JIS literal is split before "a" because
  // the hex escape would otherwise take that letter as a digit.
  return {
      {"UTF-8 of one to four bytes", "a\u00e9\u20ac\U0001F600b\u00e9", "UTF-8"},
      {"UTF-8 line ends", "one\r\ntwo\rthree\r\n\r\nend\r", "UTF-8"},
      {"windows-1252", "caf\xe9 \x80\r\n", "windows-1252"},
      {"Shift_JIS",
       "\x82\xa0\x82\xa2"
       "a\x93\xfa\x96\x7b\r\n",
       "Shift_JIS"},
      {"UTF-16LE", std::string("a\0\xe9\0\x3d\xd8\x00\xde\r\0\n\0", 12), "UTF-16LE"},
  };
}

// The text of the file at path, joined from the pieces of pieceBytes bytes.
std::string joinedPieces(const std::string& path, const std::string& encoding, std::size_t pieceBytes) {
  std::string joined;
  readTextFileInPieces(
      path, encoding,
      [&](std::string_view piece) {
        // The callback must never get an empty piece, even when a read ends inside a character and
        // completes no text.
        EXPECT_FALSE(piece.empty());
        joined += piece;
      },
      pieceBytes);
  return joined;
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
    // Besides checking the path, this stops the row if the whole reading didn't fail, which would
    // leave nothing to compare.
    ASSERT_NE(expected.find(dir / "bad.txt"), std::string::npos) << expected;
    for (std::size_t pieceBytes = 1; pieceBytes <= row.bytes.size() + 1; ++pieceBytes) {
      EXPECT_EQ(failureOf([&] { joinedPieces(dir / "bad.txt", row.encoding, pieceBytes); }), expected)
          << pieceBytes << " bytes a piece";
    }
  }
  EXPECT_NE(failureOf([&] { joinedPieces(dir / "missing.txt", "UTF-8", 4); }).find(dir / "missing.txt"),
            std::string::npos);
}

}  // namespace
}  // namespace qm::test

/*
 * Checks readTextFile and writeTextFile: line ends, decoding, escaping and the messages of
 * failures. The raw bytes are laid down by writeFile and fetched by readFile, so neither function
 * under test is checked by means of the other.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Gives the message of the std::runtime_error that action throws, or an empty string when it
// throws nothing, in which case the callers' searches for a path fail. Other exceptions pass
// through.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

TEST(TextFile, ReadingGivesUniversalLineEnds) {
  TempDir dir;
  // A \r\n pair counts as one line end and a lone \r as another, even as the last byte.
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
  std::filesystem::create_directory(dir.path() / "folder.txt");
  // Three different causes: bytes that are not UTF-8, a directory in place of a file, and no file
  // at all.
  for (const std::string name : {"latin.txt", "folder.txt", "missing.txt"}) {
    const std::string message = failureOf([&] { readTextFile(dir / name, "UTF-8"); });
    EXPECT_NE(message.find(dir / name), std::string::npos) << message;
  }
  EXPECT_NE(failureOf([&] { readTextFile(dir / "latin.txt", "UTF-8"); }).find("0xE9 at offset 3"),
            std::string::npos);
}

TEST(TextFile, WritingEscapesWhatTheEncodingCannotHold) {
  TempDir dir;
  writeTextFile(dir / "out.txt", "caf\u00e9\n\u2615", "US-ASCII");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), std::string("caf\\N{LATIN SMALL LETTER E WITH ACUTE}") +
                                                  std::string(platformLineEnd()) + "\\N{HOT BEVERAGE}");
  // Writing a shorter text to the same path must leave nothing of the longer one behind.
  writeTextFile(dir / "out.txt", "short", "UTF-8");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "short");
}

TEST(TextFile, WritingIntoAMissingFolderNamesThePath) {
  TempDir dir;
  const std::string path = dir / "no/such/out.txt";
  EXPECT_NE(failureOf([&] { writeTextFile(path, "x", "UTF-8"); }).find(path), std::string::npos);
}

}  // namespace
}  // namespace qm

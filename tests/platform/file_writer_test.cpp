/*
 * Checks what a file writer promises about its output and its file. Pieces of different sizes are
 * written and read back after close, and two paths that can't be created must each fail with an
 * error that names them.
 */
#include "platform/file_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace qm {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(FileWriter, WritesSmallAndLargePiecesInOrder) {
  TempDir dir;
  const std::string big(100, 'x');
  {
    FileWriter writer(dir / "out.txt", 16);
    writer.write("abc");
    // 100 characters, well over the 16 given to the writer, between two short pieces: were it to
    // overtake "abc", the comparison would show it.
    writer.write(big);
    writer.write("def");
    writer.close();
  }
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "abc" + big + "def");
}

TEST(FileWriter, CreatesTheFileEmptyAtOnce) {
  TempDir dir;
  FileWriter writer(dir / "out.txt");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "");
}

TEST(FileWriter, NeverReplacesAndNamesThePath) {
  TempDir dir;
  writeFile(dir.path() / "old.txt", "keep");
  for (const std::string& path : {dir / "old.txt", dir / "missing/new.txt"}) {
    try {
      FileWriter writer(path);
      FAIL() << "created " << path;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
  }
  EXPECT_EQ(readFile(dir.path() / "old.txt"), "keep");
}

}  // namespace
}  // namespace qm

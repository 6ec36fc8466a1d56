/*
 * Writes small files, reads them back through LineReader with various buffer sizes and compares
 * the lines with a fixed table or with a plain split of the whole text. Both sides mark an ended
 * line with "|", so a lost or invented line end shows up as a difference. Paths that are not
 * regular files must be refused when the reader is built.
 */
#include "platform/text/line_reader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"

namespace qm::test {
namespace {

// A line as "text|" when a line end followed it, "text" otherwise.
std::vector<std::string> linesOf(const std::string& path, std::size_t bufferSize) {
  LineReader reader(path, bufferSize);
  std::vector<std::string> lines;
  LineReader::Line line;
  while (reader.next(line)) {
    if (line.endIsLineFeed) {
      // The byte after the view, which operator[] may not reach.
      EXPECT_EQ(line.text.data()[line.text.size()], '\n');  // NOLINT(readability-simplify-subscript-expr)
    }
    // Copied into a string, so that the list does not depend on how long the bytes behind the view
    // last.
    lines.push_back(std::string(line.text) + (line.ended ? "|" : ""));
  }
  return lines;
}

// The same split, done the obvious way on the whole text.
std::vector<std::string> expectedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      // "\r\n" is one end, so its second byte is stepped over: "\r\r\n\n\r" has the ends "\r",
      // "\r\n", "\n" and "\r", four empty lines.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(current + "|");
      current.clear();
    } else {
      current += bytes[i];
    }
  }
  // Text after the last end is a line of its own, but nothing follows a final end: "one\n" gives
  // just "one|".
  if (!current.empty()) lines.push_back(current);
  return lines;
}

struct Split {
  std::string bytes;
  std::vector<std::string> lines;
};

class LineReaderSplits : public testing::TestWithParam<Split> {};

TEST_P(LineReaderSplits, AtEveryKindOfLineEndWhateverTheBufferSize) {
  TempDir dir;
  writeFile(dir.path() / "in.txt", GetParam().bytes);
  // The small sizes split "\r\n" between two fills: two bytes of "a\r\nb" end after the "\r". They
  // are also shorter than the 24-byte line, which must still come out whole.
  for (std::size_t size : {2u, 3u, 5u, 1u << 20}) {
    EXPECT_EQ(linesOf(dir / "in.txt", size), GetParam().lines) << "buffer " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineReaderSplits,
                         testing::Values(Split{"", {}}, Split{"one", {"one"}}, Split{"one\n", {"one|"}},
                                         Split{"a\r\nb\rc\nd", {"a|", "b|", "c|", "d"}},
                                         Split{"\r\r\n\n\r", {"|", "|", "|", "|"}},
                                         Split{"a\n\r\nb\r", {"a|", "|", "b|"}},
                                         Split{"long line without an end", {"long line without an end"}}));

TEST(LineReader, AgreesWithTheObviousSplitOnRandomText) {
  TempDir dir;
  // A fixed seed gives the same texts in every run, so a failing round can be repeated.
  std::mt19937 random(7);
  // Four of the seven characters are line ends, which makes empty lines and mixed ends frequent.
  const std::string alphabet = "ab \r\n\r\n";
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 60, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    const std::string path = dir / ("in" + std::to_string(round));
    writeFile(path, bytes);
    EXPECT_EQ(linesOf(path, 2 + random() % 9), expectedLines(bytes)) << testing::PrintToString(bytes);
  }
}

TEST(LineReader, RefusesWhatCannotBeReadNamingThePath) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFifosOnWindows;
#else
  TempDir dir;
  const std::string pipe = dir / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A writer holds the pipe open, so that opening it for reading cannot wait.
  const int writer = ::open(pipe.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  // A missing file, a folder, a pipe and a device each have to fail in the constructor.
  for (const std::string& path : {dir / "missing.txt", dir.str(), pipe, std::string("/dev/null")}) {
    try {
      LineReader reader(path);
      FAIL() << "opened " << path;
    } catch (const std::runtime_error& failure) {
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
  }
  ::close(writer);
#endif
}

}  // namespace
}  // namespace qm::test

/*
 * Runs the remove-text command of quillmore-cli on text files and Word documents, and checks the
 * trace, the box line and the files left in the working directory. Each run gets a fresh folder,
 * and the whole tree is often compared, so a stray intermediate file would fail the case. The
 * single-byte cases first build a locale and pass its environment to the tool; where it can't be
 * built, they are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"
#include "tools/text/docx_text.h"

namespace qm::test {
namespace {

// One run and all it should leave behind. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. For status 1, err is a part of the error
// stream; for other statuses it is the whole of it.
struct Run {
  std::string name;
  std::string source;  // file name in the folder
  std::string bytes;
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> tree;
};

class CliRemoveText : public testing::TestWithParam<Run> {};

TEST_P(CliRemoveText, WritesTheTraceTheBoxesAndTheFiles) {
  TempDir dir;
  // Empty bytes mean that the source is not created, which is how the MissingSource row works; a
  // row can't stand for an existing empty file.
  if (!GetParam().bytes.empty()) writeFile(dir.path() / GetParam().source, GetParam().bytes);
  const CliResult result = runCli({"remove-text", "cat", GetParam().source, "out"}, dir.path());
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  if (GetParam().status == 1) {
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
  } else {
    EXPECT_EQ(result.err, GetParam().err);
  }
  EXPECT_EQ(treeOf(dir.path()), GetParam().tree);
}

// The trace prints each line with the line end it kept and then adds another. In TextSource, "the
// cat sat" loses "cat" but keeps the spaces on both sides, giving "the  sat", a line end and an
// empty line; the last line has no end of its own, so only one follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRemoveText,
    testing::Values(Run{"TextSource", "in.txt", "the cat sat\r\non the cat mat", 0,
                        "the  sat\n\non the  mat\n", "[info] Remove Text: Operation Completed\n",
                        std::vector<std::string>{"in.txt", "out.txt"}},
                    Run{"OtherKind", "in.pdf", "cat", 4, "", "[error] Remove Text: File is not a txt file!\n",
                        std::vector<std::string>{"in.pdf"}},
                    Run{"MissingSource", "gone.txt", "", 1, "",
                        "cannot open gone.txt: No such file or directory", std::vector<std::string>{}}),
    [](const testing::TestParamInfo<Run>& row) { return row.param.name; });

TEST(CliRemoveTextDocument, LeavesOnlyTheResultDocument) {
  TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(QM_FIXTURES_DIR) / "docx" / "two_paragraphs_pandoc.docx",
                             dir.path() / "source.docx");
  const CliResult result = runCli({"remove-text", "line", "source.docx", "out"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "[info] Remove Text: Operation Completed\n");
  // The extracted text, then its one line (no line end after it) without the string.
  EXPECT_EQ(result.out, "First line. Second line.\nFirst . Second .\n");
  // For a document the result name is the given name plus fixed.docx, where a text source gives
  // out.txt.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"outfixed.docx", "source.docx"}));
}

// Source and result are compared byte for byte in the charmap's encoding, while out holds the same
// text as Unicode characters.
struct SingleByteRun {
  std::string charmap;
  std::string text;  // as typed: UTF-8
  std::string source;
  std::string result;
  std::string out;
};

class CliRemoveTextSingleByte : public testing::TestWithParam<SingleByteRun> {};

// In a single-byte locale the typed text (an argument in that encoding) is looked for as that
// encoding's bytes, every other byte stays as it was, and the trace is the decoded text.
TEST_P(CliRemoveTextSingleByte, CutsTheEncodedText) {
  TempDir locales;
  const std::optional<std::string> environment = singleByteLocale(locales, GetParam().charmap);
  if (!environment) GTEST_SKIP() << "localedef cannot build the locale (Debian package locales)";
  TempDir dir;
  writeFile(dir.path() / "in.txt", GetParam().source);
  const CliResult result =
      runCli({"remove-text", GetParam().text, "in.txt", "out"}, dir.path(), *environment);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(dir.path() / "out.txt"), GetParam().result);
  EXPECT_EQ(result.out, GetParam().out);
}

// The literals are split after \xe9 because a hex escape takes in every hex digit that follows,
// and the next letter, e, is one. In the second row the carriage return is gone from the result:
// lines are written back with a plain line feed. The extra line feed at the end of out is the one
// the trace adds.
INSTANTIATE_TEST_SUITE_P(Charmaps, CliRemoveTextSingleByte,
                         testing::Values(SingleByteRun{"CP1252", "\x80", "price 5\x80, caf\xe9\n",
                                                       "price 5, caf\xe9\n", "price 5, caf\u00e9\n\n"},
                                         SingleByteRun{"ISO-8859-1", "\xe8",
                                                       "cr\xe8me br\xfbl\xe9"
                                                       "e\r\n",
                                                       "crme br\xfbl\xe9"
                                                       "e\n",
                                                       "crme br\u00fbl\u00e9"
                                                       "e\n\n"}));

// A character the locale's encoding can't hold reaches the result document as its escape.
TEST(CliRemoveTextDocumentInLatin1, WritesEscapesForWhatTheEncodingCannotHold) {
  TempDir locales;
  const std::optional<std::string> environment = singleByteLocale(locales, "ISO-8859-1");
  if (!environment) GTEST_SKIP() << "localedef cannot build the locale (Debian package locales)";
  TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(QM_FIXTURES_DIR) / "docx" / "features_libreoffice.docx",
                             dir.path() / "source.docx");
  const CliResult result =
      runCli({"remove-text", "paragraph", "source.docx", "out"}, dir.path(), *environment);
  ASSERT_EQ(result.status, 0) << result.err;
  // This stops the case before docxToText is given a document that was not written.
  ASSERT_EQ(treeOf(dir.path()), (std::vector<std::string>{"outfixed.docx", "source.docx"})) << result.err;
  std::string text = docxToText(dir / "outfixed.docx");
  // Line ends become spaces so that the phrase is found wherever the document's text breaks.
  std::replace(text.begin(), text.end(), '\n', ' ');
  // Two spaces stand before "has" because the word removed between them was "paragraph".
  EXPECT_NE(text.find("The \\N{LEFT DOUBLE QUOTATION MARK}first\\N{RIGHT DOUBLE QUOTATION MARK}  has"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("paragraph"), std::string::npos) << text;
}

}  // namespace
}  // namespace qm::test

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The folder to search and an empty working directory beside it.
class CliSearchWords : public testing::Test {
 protected:
  CliSearchWords() {
    fs::create_directories(folder_);
    fs::create_directories(work_);
  }

  TempDir dir_;
  fs::path folder_ = dir_.path() / "folder";
  fs::path work_ = dir_.path() / "work";
};

TEST_F(CliSearchWords, SortsTextFilesAndDocumentsInTheWorkingDirectory) {
  writeFile(folder_ / "a.txt", "I like pears.");
  writeFile(folder_ / "b.txt", "Apple pie");
  writeFile(folder_ / "latin.txt", "caf\xe9 pear");
  writeDocx(folder_ / "doc.docx", paragraph("a pear tree"));
  const CliResult result = runCli({"search-words", "apple pear", "found", folder_.string()}, work_);
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(holds(result.out, "Moved: a.txt\n"));
  EXPECT_TRUE(holds(result.out, "b.txt\t>> \tWord not found\n"));
  EXPECT_TRUE(holds(result.out, "a pear tree\nMoved: doc.docx\n"));
  EXPECT_TRUE(holds(result.out, "didnt work\n"));
  EXPECT_TRUE(holds(result.out, "not a txt or docx file\n"));
  // The failure report names the file; the closing box, last, names it with the reason.
  const std::string report =
      (folder_ / "latin.txt").string() + ": cannot decode byte 0xE9 at offset 3 as UTF-8";
  EXPECT_TRUE(holds(result.err, report + "\n"));
  EXPECT_TRUE(result.err.ends_with("[error] Text Scanner: Failed on latin.txt:\\n" + report + "\n"))
      << result.err;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "found" / "a.txt"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "found" / "doc.docx"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "latin.txt"));
  EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(CliSearchWords, EmptyArgumentIsAMissingField) {
  const CliResult result = runCli({"search-words", "pear", "", folder_.string()}, work_);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "[info] Text Scanner: Missing field\n");
  EXPECT_EQ(runCli({"search-words", "pear", "found"}, work_).status, 2);
}

TEST_F(CliSearchWords, TargetThatCannotBeCreatedFailsTheRun) {
  writeFile(folder_ / "plain", "a file");
  const CliResult result = runCli({"search-words", "pear", "plain/found", folder_.string()}, work_);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(holds(result.err, (folder_ / "plain").string())) << result.err;
}

// In a locale whose encoding can't hold a character, a document is still searched in its own
// characters, not in the escapes its temporary file holds for them: a word of a character's
// name (EURO for "\u20ac", SNOWMAN) matches nothing, and a term typed in the locale's encoding
// (café in ISO-8859-1) matches the document's text.
TEST_F(CliSearchWords, DocumentsAreSearchedInTheirOwnCharacters) {
  const TempDir locales;
  const std::optional<std::string> environment = singleByteLocale(locales, "ISO-8859-1");
  if (!environment) GTEST_SKIP() << "cannot make an ISO-8859-1 locale";
  writeDocx(folder_ / "euro.docx", paragraph("\u20ac"));
  writeDocx(folder_ / "snow.docx", paragraph("cold \u2603"));
  writeDocx(folder_ / "cafe.docx", paragraph("caf\u00e9 noir"));
  const CliResult result =
      runCli({"search-words", "EURO SNOWMAN caf\xe9", "found", folder_.string()}, work_, *environment);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(holds(result.out, "euro.docx\t>> \tWord not found\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "snow.docx\t>> \tWord not found\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "Moved: cafe.docx\n")) << result.out;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "euro.docx"));
  EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace
}  // namespace qm::test

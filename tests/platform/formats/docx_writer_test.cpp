/*
 * Saves short texts with writeDocxWithParagraph into a fresh temporary directory and reads the
 * result back through other software. Pandoc, Python and LibreOffice run as outside commands, and
 * a test that needs one of them skips when the command is missing; docxToHtml is called directly.
 * The texts centre on line ends, tabs, control characters and broken UTF-8, where a writer could
 * lose or alter content. The refusal cases at the end compare the directory listing before and
 * after a write that must throw.
 */
#include "platform/formats/docx_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/oracles/docx_to_html.h"
#include "tests/support/external_tools.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

struct Paragraph {
  std::string name;
  std::string text;
  // Includes the line feed that ends pandoc's output, which is there even for the empty text.
  std::string pandocReads;
};

class DocxWriterReadsBack : public testing::TestWithParam<Paragraph> {};

TEST_P(DocxWriterReadsBack, InPandoc) {
  if (!commandAvailable("pandoc"))
    GTEST_SKIP() << "pandoc is not installed (scripts/setup.sh --tests installs it)";
  TempDir dir;
  const fs::path docx = dir.path() / "out.docx";
  writeDocxWithParagraph(docx.string(), GetParam().text);
  EXPECT_EQ(pandocText(docx), GetParam().pandocReads);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DocxWriterReadsBack,
    testing::Values(
        Paragraph{"OneLine", "The cat sat on the mat.", "The cat sat on the mat.\n"},
        Paragraph{"EveryLineEndIsABreak", "first\nsecond\r\nthird\rfourth", "first\nsecond\nthird\nfourth\n"},
        Paragraph{"MarkupAndNonAscii", "a & b < c > d \"e\" 'f' caf\u00e9 \u2713 \u65e5\u672c \U0001F600",
                  "a & b < c > d \"e\" 'f' caf\u00e9 \u2713 \u65e5\u672c \U0001F600\n"},
        Paragraph{"ControlCharactersAsEscapes", std::string("bell\x07 nul") + '\0' + " \xef\xbf\xbe",
                  "bell\\x07 nul\\x00 \\ufffe\n"},
        Paragraph{"BrokenUtf8AsReplacement",
                  "a\xff"
                  "b \xc3",
                  "a\ufffd"
                  "b \ufffd\n"},
        Paragraph{"EmptyText", "", "\n"}),
    [](const testing::TestParamInfo<Paragraph>& row) { return row.param.name; });

TEST(DocxWriter, OpensInOurOwnConverter) {
  TempDir dir;
  const std::string docx = dir / "out.docx";
  writeDocxWithParagraph(docx, "a & b <c>\r\nsecond\tx\x01y");
  const std::string html = oracle::docxToHtml(docx);
  // Searches for the paragraph alone, so the markup the converter puts around it does not matter.
  EXPECT_NE(html.find("<p>a &amp; b &lt;c&gt;<br>\nsecond\tx\\x01y</p>"), std::string::npos) << html;
}

// A name near the 255-byte limit of a name is saved, and the temporary file beside it goes.
TEST(DocxWriter, SavesUnderTheLongestNames) {
  TempDir dir;
  // 250 letters and the five characters of ".docx" make exactly 255 bytes, so a temporary name
  // formed by adding to this one would be too long.
  const std::string name = std::string(250, 'n') + ".docx";
  writeDocxWithParagraph(dir / name, "text");
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{name});
  EXPECT_NE(oracle::docxToHtml(dir / name).find("<p>text</p>"), std::string::npos);
}

// The package holds the parts a word processor needs, each well-formed XML, and one paragraph
// in the default style with spaces and tabs kept.
TEST(DocxWriter, WritesAWellFormedPackageWithOneParagraph) {
  if (!commandAvailable("python3"))
    GTEST_SKIP() << "python3 is not installed (scripts/setup.sh --tests installs it)";
  TempDir dir;
  const fs::path docx = dir.path() / "out.docx";
  writeDocxWithParagraph(docx.string(), "  two  spaces\tand a tab\nnext");
  // Parses each entry of the package, so one that is not XML fails the script. A failed assert
  // ends Python before the print, and the expected output is then missing. The last line prints
  // the children of the first run as tag:text joined by "|", which shows that tabs and breaks are
  // elements of their own between the w:t pieces.
  const std::string script =
      "import sys, zipfile, xml.dom.minidom as m\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "names = z.namelist()\n"
      "need = ['[Content_Types].xml', '_rels/.rels', 'word/document.xml',\n"
      "        'word/_rels/document.xml.rels', 'word/styles.xml']\n"
      "assert all(n in names for n in need), names\n"
      "docs = {n: m.parseString(z.read(n)) for n in names}\n"
      "d = docs['word/document.xml']\n"
      "assert len(d.getElementsByTagName('w:p')) == 1\n"
      "assert not d.getElementsByTagName('w:pStyle')\n"
      "styles = [s for s in docs['word/styles.xml'].getElementsByTagName('w:style')\n"
      "          if s.getAttribute('w:type') == 'paragraph' and s.getAttribute('w:default') == '1']\n"
      "assert [s.getAttribute('w:styleId') for s in styles] == ['Normal']\n"
      "run = d.getElementsByTagName('w:r')[0]\n"
      "print('|'.join(c.tagName + ':' + ''.join(t.data for t in c.childNodes) for c in run.childNodes))\n";
  writeFile(dir.path() / "check.py", script);
  EXPECT_EQ(
      outputOf("python3 " + shellQuote((dir.path() / "check.py").string()) + " " + shellQuote(docx.string())),
      "w:t:  two  spaces|w:tab:|w:t:and a tab|w:br:|w:t:next\n");
}

TEST(DocxWriter, OpensInLibreOffice) {
  if (!commandAvailable("soffice"))
    GTEST_SKIP() << "LibreOffice is not installed (scripts/setup.sh --tests installs it)";
  TempDir dir;
  const fs::path docx = dir.path() / "letter.docx";
  writeDocxWithParagraph(docx.string(), "Dear reader,\nthe caf\u00e9 is open.\n\nRegards");
  const std::string profile = "file://" + (dir.path() / "profile").string();
  const auto converted = outputOf("soffice -env:UserInstallation=" + shellQuote(profile) +
                                  " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                                  shellQuote(dir.str()) + " " + shellQuote(docx.string()));
  // Stops here on failure, since there would be no letter.txt to read.
  ASSERT_TRUE(converted.has_value()) << "soffice failed";
  std::string text = readFile(dir.path() / "letter.txt");
  // The UTF-8 export may begin with a three-byte byte order mark, which is not part of the letter.
  if (text.starts_with("\xef\xbb\xbf")) text.erase(0, 3);
  EXPECT_EQ(text, "Dear reader,\nthe caf\u00e9 is open.\n\nRegards\n");
}

struct DocxWriterRefusal {
  std::string name;
  // Relative to the test's temporary directory.
  std::string target;
  bool targetExists;
};

class DocxWriterRefuses : public testing::TestWithParam<DocxWriterRefusal> {};

TEST_P(DocxWriterRefuses, NamingThePathAndLeavingNothingBehind) {
  TempDir dir;
  const std::string target = dir / GetParam().target;
  if (GetParam().targetExists) writeFile(target, "keep me");
  // Taken after the existing file is made, so that file belongs to the expected listing.
  const std::vector<std::string> before = treeOf(dir.path());
  try {
    writeDocxWithParagraph(target, "text");
    FAIL() << "no exception";
  } catch (const std::runtime_error& failure) {
    // The message must hold the full path, not just the file name.
    EXPECT_NE(std::string(failure.what()).find(target), std::string::npos) << failure.what();
  }
  EXPECT_EQ(treeOf(dir.path()), before);
  if (GetParam().targetExists) {
    // The listing shows names only, so the old content needs its own check.
    EXPECT_EQ(readFile(target), "keep me");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocxWriterRefuses,
                         testing::Values(DocxWriterRefusal{"ExistingFileIsNeverReplaced", "old.docx", true},
                                         DocxWriterRefusal{"MissingFolder", "missing/new.docx", false}),
                         [](const testing::TestParamInfo<DocxWriterRefusal>& row) { return row.param.name; });

}  // namespace
}  // namespace qm::test

// docxHtmlStrings against its reference: parsing docxToHtml's output, dropping the style
// element and joining the strings left. The two must agree byte for byte on every document.
#include "platform/formats/docx_html_strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/oracles/docx_to_html.h"
#include "tests/oracles/html_strings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace qm::test {
namespace {

// The page carries its own style sheet in the head, which the parser would report as a string.
// Leaving out "style" keeps it from the comparison.
std::string throughHtml(const std::string& path) {
  return oracle::joinedHtmlStrings(oracle::docxToHtml(path), "style");
}

// A document that the HTML route refuses must be refused by docxHtmlStrings too, so broken files
// in the corpus are checked and not skipped. The messages of the two failures aren't compared
// here.
void expectSameStrings(const std::string& path) {
  SCOPED_TRACE(path);
  std::string reference;
  try {
    // Only the reference is built inside the try. If docxHtmlStrings refuses a document that this
    // route accepts, its exception leaves the function and fails the test instead of passing for
    // an agreed refusal.
    reference = throughHtml(path);
  } catch (const std::runtime_error& failure) {
    EXPECT_THROW(docxHtmlStrings(path), std::runtime_error) << "the HTML route refused: " << failure.what();
    return;
  }
  EXPECT_EQ(docxHtmlStrings(path), reference);
}

// Looks at the folder itself and not below it, in whatever order the file system gives. Files
// ending in .md or .txt are taken for notes and left out; a file with no extension is kept. A
// folder that doesn't exist throws, so a wrong path fails the test instead of passing with nothing
// checked.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md" && entry.path().extension() != ".txt")
      files.push_back(entry.path());
  }
  return files;
}

TEST(DocxHtmlStrings, EqualTheParsedHtmlOnTheFixturesAndTheFuzzCorpus) {
  for (const auto& file : filesIn(std::string(QM_FIXTURES_DIR) + "/docx")) expectSameStrings(file.string());
  for (const auto& file : filesIn(std::string(QM_FUZZ_CORPUS_DIR) + "/docx_text"))
    expectSameStrings(file.string());
  TempDir dir;
  const std::string path = dir / "corpus.docx";
  // These corpus files are bare XML, not packages, so each is wrapped as the main part of a zip.
  // The zip has the same path each time, so the trace has to name the corpus file for a failure to
  // be found.
  for (const auto& file : filesIn(std::string(QM_FUZZ_CORPUS_DIR) + "/docx_xml")) {
    SCOPED_TRACE(file.string());
    writeZip(path, {{"word/document.xml", readFile(file.string())}});
    expectSameStrings(path);
  }
}

// Pieces of body XML that reach every branch of the walk, and text that the HTML parser's input
// stream changes: carriage returns alone and before line feeds (also split over two runs),
// controls, non-characters, ill-formed and truncated UTF-8, surrogates.
const std::vector<std::string> kPieces = {
    "<w:p><w:r><w:t>plain words</w:t></w:r></w:p>",
    "<w:p><w:r><w:rPr><w:b/><w:i/></w:rPr><w:t>bold</w:t></w:r><w:r><w:rPr><w:b/></w:rPr></w:r></w:p>",
    "<w:p><w:r><w:t>a&#13;</w:t><w:t>&#10;b&#13;&#10;c&#13;</w:t><w:br/><w:t>&#13;d</w:t></w:r></w:p>",
    "<w:p><w:r><w:t>\x01\x08\x0b\x0c\x1f\x7f</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>&#13;</w:t></w:r>"
    "<w:r><w:t>&#10;</w:t></w:r></w:p>",
    "<w:p><w:r><w:t>\xc2\x80\xc2\x9f\xef\xb7\x90\xef\xbf\xbe\xf0\x9f\xbf\xbf&#xFFFF;&#x1FFFE;</w:t></w:r></"
    "w:p>",
    "<w:p><w:r><w:t>\xe2\x82</w:t><w:t>\xac \xe2</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>\x82\xac</w:t>"
    "</w:r></w:p>",
    "<w:p><w:r><w:t>\x80\xbf\xc0\xaf\xc1\xbf\xe0\x80\xaf\xe0\x9f\xbf\xed\xa0\x80&#xD800;\xf0\x8f\xbf\xbf"
    "\xf4\x90\x80\x80\xf5\xff\xfe \xf0\x9f\x98</w:t></w:r></w:p>",
    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell &amp; &lt;tag&gt;</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p>"
    "<w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc><w:tc/></w:tr><w:tr/></w:tbl>",
    "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"2\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>item</w:t>"
    "</w:r></w:p>",
    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>",
    "<w:p><w:hyperlink w:anchor=\"a\"><w:r><w:t>outer</w:t><w:drawing><w:txbxContent><w:p><w:hyperlink "
    "w:anchor=\"b\"><w:r><w:rPr><w:b/></w:rPr><w:t>inner</w:t></w:r></w:hyperlink></w:p></w:txbxContent>"
    "</w:drawing><w:t>after</w:t></w:r></w:hyperlink><w:hyperlink w:anchor=\"c\"/></w:p>",
    "<w:p><w:r><w:rPr><w:b/></w:rPr><w:drawing><w:txbxContent><w:tbl><w:tr><w:tc><w:p><w:r><w:t>boxed</w:t>"
    "</w:r></w:p></w:tc></w:tr></w:tbl></w:txbxContent></w:drawing></w:r></w:p>",
    "<w:p><w:r><w:t>x</w:t><w:footnoteReference w:id=\"1\"/><w:endnoteReference w:id=\"1\"/></w:r></w:p>",
    "<w:p><w:r><w:tab/><w:t xml:space=\"preserve\"> \t </w:t><w:noBreakHyphen/><w:softHyphen/>"
    "<w:sym w:font=\"Wingdings\" w:char=\"F097\"/><w:sym w:char=\"0085\"/></w:r></w:p>",
    "<w:p><w:pPr><w:framePr w:dropCap=\"drop\"/></w:pPr><w:r><w:t>D</w:t></w:r></w:p>",
    "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>X</w:instrText><w:fldChar "
    "w:fldCharType=\"separate\"/><w:t>shown</w:t><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
    "<w:sdt><w:sdtContent><w:p><w:r><w:t>in sdt</w:t></w:r></w:p></w:sdtContent></w:sdt>",
    "<w:p/>",
};

// Given to each generated document, so that the piece that refers to footnote 1 and endnote 1
// finds them. The relationships are what ties the two note parts to the main part. The footnote's
// text ends in a carriage return, which takes the line-end handling into the notes as well.
const std::vector<ZipEntry> kNoteParts = {
    {"word/footnotes.xml",
     "<w:footnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:footnote "
     "w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t>note&#13;</w:t></w:r></w:p></w:footnote></w:footnotes>"},
    {"word/endnotes.xml",
     "<w:endnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:endnote "
     "w:id=\"1\"><w:p><w:r><w:endnoteRef/><w:t>end</w:t></w:r></w:p></w:endnote></w:endnotes>"},
    {"word/_rels/document.xml.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
     "Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
     "Target=\"footnotes.xml\"/><Relationship Id=\"r2\" "
     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes\" "
     "Target=\"endnotes.xml\"/></Relationships>"},
};

TEST(DocxHtmlStrings, EqualTheParsedHtmlOnGeneratedDocuments) {
  TempDir dir;
  const std::string path = dir / "generated.docx";
  // Each piece is tried alone first, so a disagreement that one piece causes shows up without
  // others around it.
  for (const std::string& piece : kPieces) {
    writeDocx(path, piece, kNoteParts);
    expectSameStrings(path);
  }
  // The seed is fixed, and the standard defines the numbers that mt19937 gives for it. Taking
  // remainders avoids the standard distributions, whose results may differ between libraries, so
  // each run makes the same 200 documents. Adding a piece to the list changes them.
  std::mt19937 random(17);
  for (int document = 0; document < 200; ++document) {
    std::string body;
    // From 1 to 12 pieces: a remainder of 0 gives one piece, 11 gives twelve. Pieces are drawn
    // with repetition, so one may follow itself.
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) body += kPieces[random() % kPieces.size()];
    writeDocx(path, body, kNoteParts);
    expectSameStrings(path);
  }
}

}  // namespace
}  // namespace qm::test

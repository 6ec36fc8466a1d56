/*
 * Checks the text that docxToText gets from a .docx file, after line feeds have become spaces,
 * tabs have been expanded and long lines wrapped. The input is either a fixture read from disk or
 * body XML that writeDocx packs into a document in a temporary folder. Tables of rows pair each
 * input with the exact text expected, spaces and line breaks included. A last test covers a file
 * that is no document at all, which must end in an exception.
 */
#include "tools/text/docx_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace qm::test {
namespace {

// Ends in a slash, so a fixture's name can simply be appended.
const std::string kFixtures = std::string(QM_FIXTURES_DIR) + "/docx/";

struct Row {
  std::string input;  // a fixture's name, or the body XML of a document made here
  std::string expected;
};

// Runs whole documents through every step at once. In the tab fixture, "plum" begins a new line,
// so its tab fills columns 4 to 8 even though the finished text has "plum" much further right:
// tabs are expanded before the line feeds turn into spaces.
TEST(DocxToText, RealDocumentsGiveTheirWrappedText) {
  const std::vector<Row> rows = {
      // Our converter ends each paragraph with a line feed, which the wrap turns into a space.
      {"two_paragraphs_pandoc.docx", "First line. Second line."},
      // Tabs expand to the next multiple of 8 columns from the last line feed.
      {"tab_libreoffice.docx", "Name    Value plum    3  Last line."},
      {"features_pandoc.docx",
       "Garden notes The \u201cfirst\u201d paragraph has bold and italic words. It\u2019s a\n"
       "second paragraph with a link and a note.[1] apples pears  one two\n"
       "Fruit  Count   plum  3   fig  5    key     value  [1] The footnote\n"
       "text."},
      {"empty_pandoc.docx", ""},
  };
  // The features document also shows that width is counted in characters, not bytes. Its first
  // line has 68 characters but 74 bytes in UTF-8, because of three curly quotes, while the second
  // line breaks before "Fruit", which would bring it to 71.
  for (const Row& row : rows) {
    EXPECT_EQ(docxToText(kFixtures + row.input), row.expected) << row.input;
  }
}

TEST(DocxToText, MadeDocumentsGiveTheirWrappedText) {
  std::string words;
  // Only the first word goes without a space in front, so the text has no blank at either end.
  for (int i = 0; i < 100; ++i) words += (i == 0 ? "" : " ") + std::string("abcdefghi");
  // Seven words of nine letters and six spaces make 69 columns. An eighth word would bring the
  // line to 79, so the wrap has to come before it.
  std::string line69 = "abcdefghi";
  for (int i = 1; i < 7; ++i) line69 += " abcdefghi";
  std::string expectedWords;
  // Fourteen full lines use 98 of the 100 words, and the two left over form the last line, which
  // gets no line feed.
  for (int i = 0; i < 14; ++i) expectedWords += line69 + "\n";
  expectedWords += "abcdefghi abcdefghi";

  // Escaped characters are decoded once and then stay plain text, so "<style>" must not be taken
  // for markup and dropped. A line break inside a paragraph turns into a space just as a
  // paragraph's end does, and paragraphs with nothing but spaces give an empty text.
  const std::vector<Row> rows = {
      {paragraph(words), expectedWords},
      {paragraph("a &lt;b&gt; &amp; c") + paragraph("&lt;style&gt;kept&lt;/style&gt;"),
       "a <b> & c <style>kept</style>"},
      {paragraph("well-known") + "<w:p><w:r><w:t>e-mail</w:t><w:br/><w:t>x</w:t></w:r></w:p>",
       "well-known e-mail x"},
      {"<w:p/><w:p><w:r><w:t xml:space=\"preserve\">   </w:t></w:r></w:p>", ""},
  };
  TempDir dir;
  for (const Row& row : rows) {
    // The same path serves every row, so each document replaces the one before it.
    const std::string path = dir / "made.docx";
    writeDocx(path, row.input);
    EXPECT_EQ(docxToText(path), row.expected) << row.input;
  }
}

// An emoji as Word stores it: a choice that needs a namespace we don't read, and a fallback.
std::string emoji(const std::string& hex, const std::string& character) {
  return "<w:r><mc:AlternateContent "
         "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\">"
         "<mc:Choice Requires=\"w16se\"><w16se:symEx w16se:font=\"Segoe UI Emoji\" w16se:char=\"" +
         hex + "\"/></mc:Choice><mc:Fallback><w:t>" + character +
         "</w:t></mc:Fallback></mc:AlternateContent></w:r>";
}

// Gives both parts in one string with a single line feed between them, where the caller splits it.
// The note texts must therefore hold no line feed of their own.
std::string noteParts(const std::string& footnote, const std::string& endnote) {
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  return "<w:footnotes " + w + "><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t>" + footnote +
         "</w:t></w:r></w:p></w:footnote></w:footnotes>\n<w:endnotes " + w +
         "><w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/><w:t>" + endnote +
         "</w:t></w:r></w:p></w:endnote></w:endnotes>";
}

// The construct is named only in a failure's message, while the form of input decides whether a
// fixture is opened or a document made.
struct ConstructRow {
  const char* construct;
  std::string input;  // a fixture's name, or the body XML of a document made here
  std::string expected;
  // Sharing the id shows that the two kinds are looked up apart: the expected text has "[1]" for
  // the footnote and "[i]" for the endnote.
  bool withNotes = false;  // the made document has one footnote and one endnote, both id 1
};

// Constructs that Word and LibreOffice write, each in a fixture a converter made where one can
// make it, else in a document made here as Word writes it.
TEST(DocxToText, ConstructsOfRealDocuments) {
  // Some rows hold more than one rule. A choice whose namespace is undeclared and that has no
  // fallback gives nothing, so "lost" must not appear. A drop cap joins the next paragraph even
  // across a bookmark, but one at the very end has nothing to join and stands alone as "A". In the
  // notes, "[1]" takes three columns and its tab fills five more, up to column 8.
  const std::vector<ConstructRow> rows = {
      {"alternate content: the fallback when the choice needs what we don't read",
       "<w:p><w:r><w:t>Colored:</w:t></w:r>" + emoji("2764", "\u2764") + "<w:r><w:t>\ufe0f</w:t></w:r>" +
           emoji("1F60F", "\U0001F60F") + emoji("1F4D6", "\U0001F4D6") + emoji("1F44C", "\U0001F44C") +
           emoji("1F612", "\U0001F612") + emoji("1F90D", "\U0001F90D") +
           "<w:r><w:t xml:space=\"preserve\">BW: \U0001F60A\ufe0e</w:t></w:r></w:p>",
       "Colored:\u2764\ufe0f\U0001F60F\U0001F4D6\U0001F44C\U0001F612\U0001F90DBW: \U0001F60A\ufe0e"},
      {"alternate content: an understood choice, once",
       "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>new</w:t></mc:Choice>"
       "<mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r><w:r><mc:AlternateContent>"
       "<mc:Choice Requires=\"undeclared\"><w:t>lost</w:t></mc:Choice></mc:AlternateContent></w:r></w:p>",
       "new"},
      {"drop cap joined to its paragraph",
       "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\"/>"
       "</w:pPr><w:r><w:t>D</w:t></w:r></w:p><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:p><w:r>"
       "<w:t>rop cap.</w:t></w:r></w:p><w:p><w:pPr><w:framePr w:dropCap=\"margin\"/></w:pPr><w:r>"
       "<w:t>A</w:t></w:r></w:p>",
       "Drop cap. A"},
      {"footnotes and endnotes named apart", "notes_libreoffice.docx",
       "Foot[1] and end[i] notes.  [1]     The footnote.   [i]     The\nendnote."},
      {"footnotes and endnotes with the same id",
       "<w:p><w:r><w:t>a</w:t><w:footnoteReference w:id=\"1\"/><w:t>b</w:t><w:endnoteReference w:id=\"1\"/>"
       "</w:r></w:p>",
       "a[1]b[i]  [1]foot   [i]end", true},
      {"Wingdings and Wingdings 2 in a run's font", "wingdings_libreoffice.docx",
       "Hand \U0001F660, smile \u263a, check \U0001F5F8."},
      {"symbol characters of each symbol font",
       "<w:p><w:r><w:sym w:font=\"Wingdings\" w:char=\"F097\"/><w:sym w:font=\"Wingdings 2\" "
       "w:char=\"F050\"/>"
       "<w:sym w:font=\"Wingdings 3\" w:char=\"F070\"/><w:sym w:font=\"Webdings\" w:char=\"F080\"/>"
       "<w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:sym w:font=\"Wingdings\" w:char=\"F020\"/>"
       "<w:t>.</w:t></w:r></w:p>",
       "\U0001F660\U0001F5F8\u25b2\U0001F6B9\u03b1 ."},
      {"text box once, at its anchor", "text_box_libreoffice.docx",
       "Before the box. Anchor here  after the box. Boxed words.  Last\nparagraph."},
      {"text box inside a paragraph",
       "<w:p><w:r><w:t xml:space=\"preserve\">Anchor </w:t></w:r><w:r><w:pict><v:shape><v:textbox>"
       "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>"
       "</w:r><w:r><w:t xml:space=\"preserve\"> after.</w:t></w:r></w:p>",
       "Anchor  boxed  after."},
      {"soft hyphen dropped, no-break hyphen as a hyphen",
       "<w:p><w:r><w:t>co</w:t><w:softHyphen/><w:t>operate "
       "non</w:t><w:noBreakHyphen/><w:t>stop</w:t></w:r></w:p>",
       "cooperate non-stop"},
  };
  TempDir dir;
  for (const ConstructRow& row : rows) {
    // Adds the construct's name to a failure below, since the rows share one check.
    SCOPED_TRACE(row.construct);
    std::string path = kFixtures + row.input;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // input begins with "<". Body XML does and a fixture's name doesn't.
    if (row.input.rfind('<', 0) == 0) {
      path = dir / "made.docx";
      // Stays empty for a document without notes.
      std::vector<ZipEntry> parts;
      if (row.withNotes) {
        const std::string notes = noteParts("foot", "end");
        const std::size_t split = notes.find('\n');
        // The relationships part is needed along with the two note parts, as it is what ties them
        // to the main document in the package format.
        parts = {{"word/footnotes.xml", notes.substr(0, split)},
                 {"word/endnotes.xml", notes.substr(split + 1)},
                 {"word/_rels/document.xml.rels",
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/footnotes\" Target=\"footnotes.xml\"/><Relationship Id=\"r2\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes\" "
                  "Target=\"endnotes.xml\"/></Relationships>"}};
      }
      writeDocx(path, row.input, parts);
    }
    EXPECT_EQ(docxToText(path), row.expected);
  }
}

// The ending is right but the content is plain text, so the failure has to come from reading the
// file and not from its name.
TEST(DocxToText, WhatIsNotADocumentFailsNamingThePath) {
  TempDir dir;
  const std::string path = dir / "notes.docx";
  writeFile(path, "plain words");
  try {
    docxToText(path);
    // Reached only when docxToText returns normally. An exception of another type passes the
    // handler below and fails the test as well.
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    // The message must carry the full path, so that whoever reads it can tell which file was at
    // fault.
    EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
  }
}

}  // namespace
}  // namespace qm::test

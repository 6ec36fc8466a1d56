#include "tools/text/docx_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace qm {
namespace {

const std::string kFixtures = std::string(QM_FIXTURES_DIR) + "/docx/";

struct Row {
  std::string input;  // a fixture's name, or the body XML of a document made here
  std::string expected;
};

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
  for (const Row& row : rows) {
    EXPECT_EQ(docxToText(kFixtures + row.input), row.expected) << row.input;
  }
}

std::string paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

TEST(DocxToText, MadeDocumentsGiveTheirWrappedText) {
  std::string words;
  for (int i = 0; i < 100; ++i) words += (i == 0 ? "" : " ") + std::string("abcdefghi");
  std::string line69 = "abcdefghi";
  for (int i = 1; i < 7; ++i) line69 += " abcdefghi";
  std::string expectedWords;
  for (int i = 0; i < 14; ++i) expectedWords += line69 + "\n";
  expectedWords += "abcdefghi abcdefghi";

  const std::vector<Row> rows = {
      {paragraph(words), expectedWords},
      {paragraph("a &lt;b&gt; &amp; c") + paragraph("&lt;style&gt;kept&lt;/style&gt;"),
       "a <b> & c <style>kept</style>"},
      {paragraph("well-known") + "<w:p><w:r><w:t>e-mail</w:t><w:br/><w:t>x</w:t></w:r></w:p>",
       "well-known e-mail x"},
      {"<w:p/><w:p><w:r><w:t xml:space=\"preserve\">   </w:t></w:r></w:p>", ""},
  };
  test::TempDir dir;
  for (const Row& row : rows) {
    const std::string path = dir / "made.docx";
    test::writeDocx(path, row.input);
    EXPECT_EQ(docxToText(path), row.expected) << row.input;
  }
}

TEST(DocxToText, WhatIsNotADocumentFailsNamingThePath) {
  test::TempDir dir;
  const std::string path = dir / "notes.docx";
  test::writeFile(path, "plain words");
  try {
    docxToText(path);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
  }
}

}  // namespace
}  // namespace qm

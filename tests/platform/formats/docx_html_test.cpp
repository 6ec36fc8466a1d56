/*
 * Checks the HTML that the .docx walk yields and the way broken or oversized packages are refused.
 * Documents come from fixture files or are put together here, part by part, as zips in a temporary
 * folder. For the constructs, the page is cut down to its body and compared with exact markup.
 * Broken files go through both docxToHtml and docxHtmlStrings, and each must throw a runtime_error
 * that names the path. The last tests place the limits close to the size of a part, to show where
 * each one takes hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/formats/docx_html_strings.h"
#include "platform/formats/docx_package.h"
#include "tests/oracles/docx_to_html.h"
#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace qm::test {
namespace {

const std::string kFixtures = std::string(QM_FIXTURES_DIR) + "/docx/";

// What the converter wrote between <body> and </body>.
std::string bodyOf(const std::string& html) {
  // The first opening tag and the last closing tag are the page's own, because the converter
  // escapes < in the document's text. An empty body gives an empty string. If a tag is missing,
  // the page comes back inside a message, so the caller's comparison fails and shows it.
  const std::size_t start = html.find("<body>");
  const std::size_t end = html.rfind("</body>");
  if (start == std::string::npos || end == std::string::npos || end < start) return "no body in: " + html;
  return html.substr(start + 6, end - start - 6);
}

// The items are put in as they stand, so several relationship() results can simply be joined with
// +.
std::string relationships(const std::string& items) {
  return "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         items + "</Relationships>";
}

// The type is just the last segment of the relationship's type URI, such as "styles". The target
// isn't escaped: a caller with quotes or ampersands in it must write them as XML references, as
// the Hyperlinks case does. External targets, such as web addresses, are marked so that they
// aren't taken for parts of the package.
std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external = false) {
  return "<Relationship Id=\"" + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
         "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

const std::string kWordNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

TEST(DocxHtml, RealDocumentsKeepTheirStructureAndText) {
  // Pieces of markup expected from both fixtures, in document order. The footnote is split after
  // "[1]", which leaves open what each producer puts between the number and the text.
  const std::vector<std::string> inOrder = {
      "<h1>Garden notes</h1>\n",
      "<p>The \u201cfirst\u201d paragraph has <strong>bold</strong> and <em>italic</em> words.</p>\n",
      "<p>It\u2019s a second paragraph with a <a href=\"https://example.com/a?b=1&amp;c=2\">link</a> and a "
      "note.<sup>[1]</sup></p>\n",
      "<ul><li>apples</li>\n<li>pears</li>\n</ul>\n<ol><li>one</li>\n<li>two</li>\n</ol>\n",
      "<table><tr><td><p>Fruit</p>\n</td>\n<td><p>Count</p>\n</td>\n</tr>\n",
      "<td><p>5</p>\n</td>\n</tr>\n</table>\n",
      "<p>key\tvalue</p>\n",
      "<div class=\"footnotes\">\n<p>[1]",
      "The footnote text.</p>\n</div>\n",
  };
  for (const char* name : {"features_pandoc.docx", "features_libreoffice.docx"}) {
    SCOPED_TRACE(name);
    const std::string body = bodyOf(oracle::docxToHtml(kFixtures + name));
    std::size_t at = 0;
    // Each search starts where the last piece ended, so the pieces must come in this order, though
    // other markup may lie between them. The assertion has to leave the test when a piece is
    // missing: the position is then npos, and adding the piece's size would wrap round to a
    // meaningless start.
    for (const std::string& piece : inOrder) {
      const std::size_t found = body.find(piece, at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\nin:\n" << body;
      at = found + piece.size();
    }
  }
  // A paragraph with no text still becomes an empty p element, so blank lines of the document
  // aren't lost.
  EXPECT_EQ(bodyOf(oracle::docxToHtml(kFixtures + "tab_libreoffice.docx")),
            "<p>Name\tValue</p>\n<p>plum\t3</p>\n<p></p>\n<p>Last line.</p>\n");
  EXPECT_EQ(bodyOf(oracle::docxToHtml(kFixtures + "empty_pandoc.docx")), "");
}

TEST(DocxHtml, StylingSitsInTheHeadAndNoTextLiesOutsideTheBody) {
  const std::string html = oracle::docxToHtml(kFixtures + "two_paragraphs_pandoc.docx");
  // Searching backwards from position 0 can match at position 0 alone, which makes this a test of
  // how the page starts.
  EXPECT_EQ(html.rfind("<html><head><meta charset=\"utf-8\"><style>", 0), 0u) << html;
  const std::size_t styleEnd = html.find("</style>");
  ASSERT_NE(styleEnd, std::string::npos);
  // Comparing the whole rest of the page, and not just its body, shows that nothing stands between
  // the head and the body or after the closing tags.
  EXPECT_EQ(html.substr(styleEnd),
            "</style></head><body><p>First line.</p>\n<p>Second line.</p>\n</body></html>");
}

// One piece of body XML with the extra parts it needs, and the exact markup it must become between
// the body tags. The name ends up in the test's name, so it must be unique and made of letters,
// digits or underscores.
struct ConstructCase {
  const char* name;
  std::string body;
  std::vector<ZipEntry> parts;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConstructCase. With it, a failing case is reported by its name instead of by a dump of the
// struct.
void PrintTo(const ConstructCase& row, std::ostream* out) { *out << row.name; }

class DocxHtmlConstruct : public ::testing::TestWithParam<ConstructCase> {};

TEST_P(DocxHtmlConstruct, BecomesTheExpectedHtml) {
  TempDir dir;
  const std::string path = dir / "made.docx";
  writeDocx(path, GetParam().body, GetParam().parts);
  EXPECT_EQ(bodyOf(oracle::docxToHtml(path)), GetParam().expected);
}

// The relationships of the main part. Relative targets in it start from the main part's folder, so
// "styles.xml" means word/styles.xml; a leading slash starts from the package's root. The cases
// use both forms.
const std::string kDocumentRels = "word/_rels/document.xml.rels";

// In the notes case footnote 4 is referred to first and becomes [1], 2 becomes [2], and the second
// reference to 4 shows [1] again; 9 is never referred to and is left out. In the fields case the
// inner field lies in the outer one's instructions, so its result stays hidden, and so does the
// text up to the outer separator: "7outer." remains. Heading9 is held to h6, and a bold run
// without text leaves no empty element.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxHtmlConstruct,
    ::testing::Values(
        ConstructCase{"Escaping",
                      "<w:p><w:r><w:t>a &lt;b&gt; &amp; \"c\" &#x2014; &lol;</w:t></w:r></w:p>",
                      {},
                      "<p>a &lt;b&gt; &amp; \"c\" \u2014 &amp;lol;</p>\n"},
        ConstructCase{"ToggleValues",
                      "<w:p><w:r><w:rPr><w:b w:val=\"0\"/><w:i/></w:rPr><w:t>x</w:t></w:r>"
                      "<w:r><w:rPr><w:b w:val=\"true\"/><w:i w:val=\"off\"/></w:rPr><w:t>y</w:t></w:r>"
                      "<w:r><w:rPr><w:b/></w:rPr></w:r></w:p>",
                      {},
                      "<p><em>x</em><strong>y</strong></p>\n"},
        ConstructCase{
            "BreaksTabsHyphensSymbols",
            "<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:tab/><w:t>c</w:t><w:softHyphen/><w:t>d</w:t>"
            "<w:noBreakHyphen/><w:t>e</w:t><w:cr/><w:sym w:font=\"Symbol\" w:char=\"F061\"/>"
            "<w:sym w:font=\"Symbol\" w:char=\"F0B3\"/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>"
            "<w:sym w:font=\"Arial\" w:char=\"00E9\"/><w:sym w:char=\"zz\"/></w:r></w:p>",
            {},
            "<p>a<br>\nb\tcd-e<br>\n\u03b1\u2265\u263a\u00e9</p>\n"},
        ConstructCase{
            "TrackedChanges",
            "<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:del><w:r><w:delText>gone</w:delText>"
            "</w:r></w:del><w:ins><w:r><w:t>added</w:t></w:r></w:ins><w:moveFrom><w:r><w:t>old</w:t>"
            "</w:r></w:moveFrom><w:moveTo><w:r><w:t>!</w:t></w:r></w:moveTo></w:p>",
            {},
            "<p>kept added!</p>\n"},
        ConstructCase{
            "FieldsShowTheirResultOnly",
            "<w:p><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>7</w:t></w:r></w:fldSimple>"
            "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>DATE</w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>inner</w:t></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t>still instructions</w:t></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>outer</w:t></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"end\"/><w:t>.</w:t></w:r></w:p>",
            {},
            "<p>7outer.</p>\n"},
        ConstructCase{"HeadingsByStyleNameOrId",
                      "<w:p><w:pPr><w:pStyle w:val=\"Titre2\"/></w:pPr><w:r><w:t>named</w:t></w:r></w:p>"
                      "<w:p><w:pPr><w:pStyle w:val=\"Heading9\"/></w:pPr><w:r><w:t>deep</w:t></w:r></w:p>"
                      "<w:p><w:pPr><w:pStyle w:val=\"BodyText\"/></w:pPr><w:r><w:t>plain</w:t></w:r></w:p>",
                      {{"word/styles.xml", "<w:styles " + kWordNamespace +
                                               "><w:style w:type=\"paragraph\" w:styleId=\"Titre2\"><w:name "
                                               "w:val=\"heading 2\"/></w:style></w:styles>"},
                       {kDocumentRels, relationships(relationship("rId1", "styles", "styles.xml"))}},
                      "<h2>named</h2>\n<h6>deep</h6>\n<p>plain</p>\n"},
        ConstructCase{
            "NestedListsByNumberingAndStyle",
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
            "w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>a</w:t>"
            "</w:r></w:p><w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId "
            "w:val=\"1\"/></w:numPr></w:pPr><w:r>"
            "<w:t>b</w:t></w:r></w:p><w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
            "w:val=\"1\"/></w:numPr>"
            "</w:pPr><w:r><w:t>c</w:t></w:r></w:p><w:p><w:r><w:t>d</w:t></w:r></w:p>"
            "<w:p><w:pPr><w:pStyle w:val=\"ListBullet\"/></w:pPr><w:r><w:t>e</w:t></w:r></w:p>"
            "<w:p><w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr></w:pPr><w:r><w:t>f</w:t></w:r></w:p>",
            {{"word/numbering.xml", "<w:numbering " + kWordNamespace +
                                        "><w:abstractNum w:abstractNumId=\"5\"><w:lvl w:ilvl=\"0\"><w:numFmt "
                                        "w:val=\"decimal\"/></w:lvl>"
                                        "<w:lvl w:ilvl=\"1\"><w:numFmt "
                                        "w:val=\"bullet\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\">"
                                        "<w:abstractNumId w:val=\"5\"/></w:num></w:numbering>"},
             {"word/styles.xml",
              "<w:styles " + kWordNamespace +
                  "><w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:pPr><w:numPr>"
                  "<w:numId w:val=\"7\"/></w:numPr></w:pPr></w:style></w:styles>"},
             {kDocumentRels, relationships(relationship("rId1", "numbering", "numbering.xml") +
                                           relationship("rId2", "styles", "/word/styles.xml"))}},
            "<ol><li>a</li>\n<ul><li>b</li>\n</ul>\n<li>c</li>\n</ol>\n<p>d</p>\n<ul><li>e</li>\n</"
            "ul>\n<p>f</p>\n"},
        ConstructCase{
            "Hyperlinks",
            "<w:p><w:hyperlink r:id=\"rId4\"><w:r><w:t>out</w:t></w:r></w:hyperlink>"
            "<w:hyperlink w:anchor=\"sec\"><w:r><w:t>in</w:t></w:r></w:hyperlink>"
            "<w:hyperlink r:id=\"rId9\"><w:r><w:t>lost</w:t></w:r></w:hyperlink></w:p>",
            {{kDocumentRels, relationships(relationship("rId4", "hyperlink",
                                                        "http://x.test/?a=&quot;1&quot;&amp;b", true))}},
            "<p><a href=\"http://x.test/?a=&quot;1&quot;&amp;b\">out</a><a href=\"#sec\">in</a>lost</p>\n"},
        ConstructCase{
            "TablesWithSpansAndListsInCells",
            "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:pPr><w:numPr>"
            "<w:numId w:val=\"3\"/></w:numPr></w:pPr><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>"
            "<w:sdt><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc><w:tc><w:tbl><w:tr>"
            "<w:tc><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:sdtContent>"
            "</w:sdt></w:tbl>",
            {},
            "<table><tr><td colspan=\"2\"><ul><li>wide</li>\n</ul>\n</td>\n</tr>\n<tr><td><p>x</p>\n</td>\n"
            "<td><table><tr><td><p>y</p>\n</td>\n</tr>\n</table>\n</td>\n</tr>\n</table>\n"},
        ConstructCase{
            "NotesAppendedInReferenceOrder",
            "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:t>b</w:t>"
            "<w:footnoteReference w:id=\"4\"/><w:t>c</w:t><w:footnoteReference w:id=\"2\"/>"
            "<w:footnoteReference w:id=\"4\"/></w:r></w:p>",
            {{"word/footnotes.xml",
              "<w:footnotes " + kWordNamespace +
                  "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
                  "</w:footnote><w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/><w:t xml:space=\"preserve\">"
                  " two</w:t></w:r></w:p></w:footnote><w:footnote w:id=\"4\"><w:p><w:r><w:footnoteRef/>"
                  "<w:t xml:space=\"preserve\"> four</w:t><w:footnoteReference w:id=\"2\"/></w:r></w:p>"
                  "</w:footnote><w:footnote w:id=\"9\"><w:p><w:r><w:t>unused</w:t></w:r></w:p></w:footnote>"
                  "</w:footnotes>"},
             {"word/endnotes.xml", "<w:endnotes " + kWordNamespace +
                                       "><w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/><w:t>end</w:t>"
                                       "</w:r></w:p></w:endnote></w:endnotes>"},
             {kDocumentRels, relationships(relationship("rId1", "footnotes", "footnotes.xml") +
                                           relationship("rId2", "endnotes", "endnotes.xml"))}},
            "<p>a<sup>[i]</sup>b<sup>[1]</sup>c<sup>[2]</sup><sup>[1]</sup></p>\n<div class=\"footnotes\">\n"
            "<p>[1] four</p>\n<p>[2] two</p>\n</div>\n<div class=\"endnotes\">\n<p>[i]end</p>\n</div>\n"},
        ConstructCase{
            "AnUnendedFieldEndsWithItsPart",
            "<w:p><w:r><w:t>a</w:t><w:footnoteRef/><w:footnoteReference w:id=\"1\"/>"
            "<w:fldChar w:fldCharType=\"begin\"/><w:t>hidden</w:t></w:r></w:p>",
            {{"word/footnotes.xml", "<w:footnotes " + kWordNamespace +
                                        "><w:footnote w:id=\"1\"><w:p><w:r><w:t>shown</w:t></w:r></w:p>"
                                        "</w:footnote></w:footnotes>"},
             {kDocumentRels, relationships(relationship("rId1", "footnotes", "footnotes.xml"))}},
            "<p>a<sup>[1]</sup></p>\n<div class=\"footnotes\">\n<p>shown</p>\n</div>\n"},
        ConstructCase{
            "TextBoxesOnceAndMath",
            "<w:p><w:r><w:t>see</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
            "<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent>"
            "</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
            "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
            "</w:pict></mc:Fallback></mc:AlternateContent></w:r><m:oMath><m:r><m:t>x=1</m:t></m:r>"
            "</m:oMath></w:p>",
            {},
            "<p>see<br>\nboxed<br>\nx=1</p>\n"},
        ConstructCase{
            "ElementsNamedByAPrefixAloneAreWalkedThrough",
            "<w:><w:p><w:r><w:t>block</w:t></w:r></w:p></w:><w:p><w:><w:r><w:t>inline</w:t></w:r></w:>"
            "</w:p>",
            {},
            "<p>block</p>\n<p>inline</p>\n"}),
    [](const ::testing::TestParamInfo<ConstructCase>& row) { return std::string(row.param.name); });

TEST(DocxHtml, AnyNamespacePrefixAndTheMainPartNamedByThePackage) {
  TempDir dir;
  const std::string path = dir / "prefixed.docx";
  // There is no word/document.xml here, so the main part can be found only through the package's
  // own relationships. The prefix is ns0 instead of w, so elements can't be matched by their
  // written names.
  writeZip(path,
           {{"_rels/.rels", relationships(relationship("r1", "officeDocument", "/main/doc.xml"))},
            {"main/doc.xml",
             "<ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
             "<ns0:body><ns0:p><ns0:r><ns0:t>hello</ns0:t></ns0:r></ns0:p></ns0:body></ns0:document>"}});
  EXPECT_EQ(bodyOf(oracle::docxToHtml(path)), "<p>hello</p>\n");
}

// One way to make a file that must be refused. make gets the path and puts there whatever the case
// needs, or nothing at all for the missing file. reason is a fragment of the expected message; an
// empty one is found in any message, so such a case checks just the failure and the path.
struct HostileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  std::string reason;
  DocxLimits limits = {};
};

// The default node limit scaled down, so that the document it refuses is made in no time.
const DocxLimits kScaledLimits = [] {
  DocxLimits limits;
  // The cases that use these limits expect "16000" in their messages, so a change to the default
  // has to be carried into them and into the sizes of their documents.
  limits.maxXmlNodes = DocxLimits().maxXmlNodes / 1000;
  return limits;
}();

// Each step adds two levels, sdt and sdtContent, so a depth of 100000 puts the paragraph under
// 200000 elements where 512 are allowed. The strings are built in a loop, and the closing pairs
// can be appended in the same order because they are all alike.
std::string nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<w:sdt><w:sdtContent>";
    close += "</w:sdtContent></w:sdt>";
  }
  return open + "<w:p><w:r><w:t>deep</w:t></w:r></w:p>" + close;
}

// Paragraphs of one letter each: 4 nodes (3 elements and a text) for 1 character of text.
std::string oneLetterParagraphs(int count) {
  std::string body;
  // One paragraph is 34 characters: three opening tags of 5, the letter, and three closing tags of
  // 6.
  body.reserve(static_cast<std::size_t>(count) * 34);
  for (int i = 0; i < count; ++i) body += "<w:p><w:r><w:t>a</w:t></w:r></w:p>";
  return body;
}

// The classic entity expansion attack, which would grow to gigabytes if entities were expanded.
std::string billionLaughs() {
  // Each level is ten references to the level below. After nine levels, lol9 stands for 10^9
  // copies of the three letters "lol", about 3 GB, from a part of well under a thousand
  // characters.
  std::string dtd = "<!DOCTYPE w:document [<!ENTITY lol \"lol\">";
  std::string previous = "lol";
  for (int level = 1; level <= 9; ++level) {
    const std::string name = "lol" + std::to_string(level);
    dtd += "<!ENTITY " + name + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&" + previous + ";";
    dtd += "\">";
    previous = name;
  }
  // The loop leaves the last name, lol9, in previous, so this one reference in the text would set
  // off the whole expansion.
  return "<?xml version=\"1.0\"?>" + dtd + "]><w:document " + kWordNamespace + "><w:body><w:p><w:r><w:t>&" +
         previous + ";</w:t></w:r></w:p></w:body></w:document>";
}

TEST(DocxHtml, HostileOrBrokenFilesFailClearlyNamingThePath) {
  // The truncated case keeps the first half of a good document. A zip's directory stands at its
  // end, so the cut takes it away while the start still looks like an archive. No wording is
  // expected for that failure.
  const std::string pandoc = readFile(kFixtures + "features_pandoc.docx");
  // The scaled cases each pass 16000 nodes in a different way. 4100 one-letter paragraphs make
  // 16400 nodes. 16000 attributes reach the limit by themselves, and the elements around them go
  // over it. 8000 empty elements with a text after each do the same, so elements, attributes and
  // texts must all be counted.
  const std::vector<HostileCase> cases = {
      {"missing", [](const std::string&) {}, "no such file"},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "it is a folder"},
      {"empty", [](const std::string& path) { writeFile(path, ""); }, "the file is empty"},
      {"text", [](const std::string& path) { writeFile(path, "just some words\n"); }, "not a zip archive"},
      {"truncated", [&](const std::string& path) { writeFile(path, pandoc.substr(0, pandoc.size() / 2)); },
       ""},
      {"no document part",
       [](const std::string& path) {
         writeZip(path, {{"word/styles.xml", "<w:styles/>"}});
       },
       "it holds no word/document.xml"},
      {"malformed XML",
       [](const std::string& path) {
         writeZip(path, {{"word/document.xml", "<w:document><w:body>"}});
       },
       "word/document.xml is not well-formed XML"},
      {"not WordprocessingML",
       [](const std::string& path) {
         // Well-formed XML in the right place, so the refusal has to come from the root element.
         writeZip(path, {{"word/document.xml", "<html/>"}});
       },
       "not a WordprocessingML document"},
      {"billion laughs",
       [](const std::string& path) {
         writeZip(path, {{"word/document.xml", billionLaughs()}});
       },
       "declares a DTD"},
      {"a tree too big for memory: one-letter paragraphs (the limit scaled down 1000 times)",
       [](const std::string& path) { writeDocx(path, oneLetterParagraphs(4'100)); },
       "word/document.xml holds more than 16000 XML nodes", kScaledLimits},
      {"a tree too big for memory: one element with many attributes (scaled down likewise)",
       [](const std::string& path) { writeDocx(path, "<w:p" + times(" a=\"\"", 16'000) + "/>"); },
       "word/document.xml holds more than 16000 XML nodes", kScaledLimits},
      {"a tree too big for memory: text nodes between empty elements (scaled down likewise)",
       [](const std::string& path) {
         writeDocx(path, "<w:p><w:r><w:t>" + times("<a/>x", 8'000) + "</w:t></w:r></w:p>");
       },
       "word/document.xml holds more than 16000 XML nodes", kScaledLimits},
      {"nested too deep", [](const std::string& path) { writeDocx(path, nested(100000)); },
       "nest more than 512 deep"},
      {"malformed styles",
       [](const std::string& path) {
         // The main part is sound and its body empty, so the failure must come from reading the
         // styles. They are reached through the relationship alone, and the message has to name
         // that part.
         writeDocx(path, "",
                   {{"word/styles.xml", "<w:styles><w:style w:type=\"paragraph\"></w:styles>"},
                    {kDocumentRels, relationships(relationship("rId1", "styles", "styles.xml"))}});
       },
       "word/styles.xml is not well-formed XML"},
      {"styles declaring a DTD",
       [](const std::string& path) {
         // This DTD declares nothing, yet it must be refused: the rule is against any DTD, in side
         // parts as well as in the main one.
         writeDocx(path, "",
                   {{"word/styles.xml", "<!DOCTYPE w:styles []><w:styles/>"},
                    {kDocumentRels, relationships(relationship("rId1", "styles", "styles.xml"))}});
       },
       "word/styles.xml declares a DTD"},
      {"malformed relationships",
       [](const std::string& path) {
         writeDocx(path, "", {{kDocumentRels, "<Relationships"}});
       },
       "document.xml.rels is not well-formed XML"},
  };
  TempDir dir;
  for (const HostileCase& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    // The case's name becomes the file's name, so it must not hold a slash.
    const std::string path = dir / (std::string(hostile.name) + ".docx");
    hostile.make(path);
    // The two routes must refuse the same files for the same reason, so each case runs through
    // both. ADD_FAILURE doesn't leave the test, so the other route and the remaining cases still
    // run after one fails to throw.
    for (const bool html : {true, false}) {
      try {
        html ? oracle::docxToHtml(path, hostile.limits) : docxHtmlStrings(path, hostile.limits);
        ADD_FAILURE() << "no failure";
      } catch (const std::runtime_error& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(hostile.reason), std::string::npos) << message;
      }
    }
  }
}

// The paragraph styles are found alike however the styles part is written: plain parts are
// read for their paragraph styles alone, the others (a comment, another encoding...) whole.
TEST(DocxHtml, ParagraphStylesAreReadAlikeWhateverTheFormOfTheirPart) {
  // Three paragraphs that differ by their style alone: Titre2 must give a level 2 heading, Listed
  // a numbered item, and Grid a plain paragraph, because the first style of that id belongs to
  // tables.
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Titre2\"/></w:pPr><w:r><w:t>named</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Listed\"/></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Grid\"/></w:pPr><w:r><w:t>plain</w:t></w:r></w:p>";
  // The Listed style points at num 3, which points at abstract numbering 1, whose level 0 is
  // decimal. That chain is what makes the item an ol and not a ul.
  const std::string numbering =
      "<w:numbering " + kWordNamespace +
      "><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/></w:lvl>"
      "</w:abstractNum><w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
  const std::string heading =
      "<w:style w:type=\"paragraph\" w:styleId=\"Titre2\"><w:name w:val=\"heading 2\"/></w:style>";
  // Written with single quotes and with white space between the tags, so these variations are part
  // of nearly all the forms below.
  const std::string listed =
      "<w:style w:type='paragraph' w:styleId='Listed'>\n  <w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId "
      "w:val='3'/></w:numPr></w:pPr></w:style>";
  // A table style named like a heading, and a paragraph style of the same id after it, both of
  // which the walk must pass over, with latent styles around.
  const std::string others =
      "<w:latentStyles w:count=\"2\"><w:lsdException w:name=\"heading 1\"/><w:lsdException "
      "w:name=\"Grid\"/></w:latentStyles><w:style w:type=\"table\" w:styleId=\"Grid\"><w:name "
      "w:val=\"heading 1\"/><w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style>"
      "<w:styles><w:style w:type=\"paragraph\" w:styleId=\"Grid\"><w:name w:val=\"heading 3\"/>"
      "</w:style></w:styles>";
  const std::string root = "<w:styles " + kWordNamespace + ">";
  // Each form must lead to the same three results. Where Titre2 is repeated, the second style is
  // empty, so letting it win would turn the heading into a plain paragraph. &#112; is the letter
  // p, so that type reads "paragraph" once decoded. The CDATA section holds the characters
  // <w:style> as text, which must not be taken for the start of a style. The last form gives no
  // list level and still expects the item in the outermost list.
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"plain", root + others + heading + listed + "</w:styles>"},
      {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n" + root + others +
                             heading + listed + "</w:styles>\n"},
      {"the id repeated: the first counts",
       root + heading + listed + "<w:style w:type=\"paragraph\" w:styleId=\"Titre2\"/></w:styles>"},
      {"a type written with a reference",
       root + others +
           "<w:style w:type=\"&#112;aragraph\" w:styleId=\"Titre2\"><w:name w:val=\"heading 2\"/>"
           "</w:style>" +
           listed + "</w:styles>"},
      {"a comment", root + "<!-- styles -->" + others + heading + listed + "</w:styles>"},
      {"CDATA", root + others + heading + listed + "<w:x><![CDATA[<w:style>]]></w:x></w:styles>"},
      {"a processing instruction", root + others + heading + "<?mso x?>" + listed + "</w:styles>"},
      {"Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + root + others + heading + listed + "</w:styles>"},
      {"white space around =",
       root + others + heading +
           "<w:style w:type = \"paragraph\" w:styleId=\"Listed\">"
           "<w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style></w:styles>"},
  };
  TempDir dir;
  for (const auto& [name, styles] : forms) {
    SCOPED_TRACE(name);
    const std::string path = dir / "styled.docx";
    writeDocx(path, body,
              {{"word/styles.xml", styles},
               {"word/numbering.xml", numbering},
               {kDocumentRels, relationships(relationship("rId1", "styles", "styles.xml") +
                                             relationship("rId2", "numbering", "numbering.xml"))}});
    EXPECT_EQ(bodyOf(oracle::docxToHtml(path)), "<h2>named</h2>\n<ol><li>item</li>\n</ol>\n<p>plain</p>\n");
  }
}

// Both routes are held to the limit at its exact edge: one node too few is refused and the exact
// count is accepted.
TEST(DocxHtml, TheNodeLimitRefusesAPartBeforeItsTreeIsBuilt) {
  TempDir dir;
  const std::string path = dir / "letters.docx";
  writeDocx(path, oneLetterParagraphs(1000));
  DocxLimits limits;
  // The paragraphs' 4000 nodes; the declaration, the document and the body add 3 elements and
  // 9 attributes.
  limits.maxXmlNodes = 4011;
  EXPECT_THROW(oracle::docxToHtml(path, limits), std::runtime_error);
  EXPECT_THROW(docxHtmlStrings(path, limits), std::runtime_error);
  // 4000 + 3 + 9 = 4012, exactly the document's count, so the limit is the highest number allowed
  // and not the first one refused.
  limits.maxXmlNodes = 4012;
  std::string expected;
  // The strings of a paragraph are its letter and the line feed that follows the block.
  for (int i = 0; i < 1000; ++i) expected += "a\n";
  EXPECT_EQ(docxHtmlStrings(path, limits), expected);
}

TEST(DocxHtml, ZipBombPartIsRefusedEarly) {
  // Deflate can't shrink data much beyond 1000 to 1, too close to the limit for a clear test.
  // Bzip2 goes far past it on a run of equal characters, but a zip library may be built without
  // it.
  if (!canCompress(Compression::Bzip2)) GTEST_SKIP() << "no bzip2 in this zip library";
  TempDir dir;
  const std::string path = dir / "bomb.docx";
  writeZip(path, {{"word/document.xml", documentXml(std::string(32u << 20, ' ')), Compression::Bzip2}});
  // The part holds at least 32 MiB, so a file under 32 KiB proves a ratio above 1024 to 1. Without
  // this check, a weaker compression could make the test fail for a reason that has nothing to do
  // with the reader.
  EXPECT_LT(std::filesystem::file_size(path), 32u << 10);
  try {
    oracle::docxToHtml(path);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("compressed more than 1000 to 1"), std::string::npos)
        << failure.what();
  }
}

TEST(DocxPackage, ReadsAreCappedPerPartAndInTotal) {
  TempDir dir;
  const std::string path = dir / "big.docx";
  // Stored without compression, because runs of one letter would otherwise shrink so far that the
  // ratio limit could refuse them before the size limits do.
  writeZip(path, {{"a.xml", std::string(600u << 10, 'a'), Compression::Store},
                  {"b.xml", std::string(600u << 10, 'b'), Compression::Store},
                  {"c.xml", std::string(3u << 20, 'c'), Compression::Store}});
  DocxLimits limits;
  limits.maxPartBytes = 2u << 20;
  limits.maxTotalBytes = 1u << 20;
  DocxPackage package(path, limits);
  // a.xml takes 600 KiB of the 1 MiB total. A missing part gives an empty result and no exception.
  // b.xml is well under the 2 MiB allowed for one part, but 600 + 600 = 1200 KiB is over the 1024
  // KiB total, so the total alone refuses it.
  EXPECT_EQ(package.read("a.xml")->size(), 600u << 10);
  EXPECT_FALSE(package.read("missing.xml"));
  EXPECT_THROW(package.read("b.xml"), std::runtime_error);

  // With the total raised to 64 MiB, the limit for one part is what stands in the way of the 3 MiB
  // c.xml. A new package is opened so that it works under the new limits and with nothing read
  // before.
  limits.maxTotalBytes = 64u << 20;
  DocxPackage fresh(path, limits);
  try {
    fresh.read("c.xml");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("c.xml is larger than 2 MB"), std::string::npos)
        << failure.what();
  }
}

}  // namespace
}  // namespace qm::test

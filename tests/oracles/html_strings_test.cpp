// The reference strings that docxHtmlStrings is checked against: what the HTML5 parser finds.
#include "tests/oracles/html_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

TEST(HtmlStrings, IncludeDoctypeCommentsAndTitle) {
  // The line feed between the two paragraphs is a text of its own, and &amp; comes back decoded.
  // The processing instruction is read as a comment that ends at the first >, so its closing
  // question mark stays.
  const std::string html =
      "<!DOCTYPE html><html><head><title>T</title><style>p{}</style></head>"
      "<body><!--c--><p>a</p>\n<p>b&amp;</p><?php x ?></body></html>";
  EXPECT_EQ(oracle::htmlStrings(html),
            (std::vector<std::string>{"html", "T", "p{}", "c", "a", "\n", "b&", "?php x ?"}));
  EXPECT_EQ(oracle::joinedHtmlStrings(html), "htmlTp{}ca\nb&?php x ?");
}

TEST(HtmlStrings, DoctypeWithIdentifiersIsKeptWhole) {
  EXPECT_EQ(oracle::joinedHtmlStrings("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                      "\"xhtml1-strict.dtd\"><p>x</p>"),
            "html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
            "\"xhtml1-strict.dtd\"x");
}

// The label becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores.
struct LeftOut {
  const char* label;
  const char* html;
  const char* tag;
  const char* joined;
};

class HtmlStringsLeftOut : public testing::TestWithParam<LeftOut> {};

TEST_P(HtmlStringsLeftOut, TakeTheirContentWithThem) {
  EXPECT_EQ(oracle::joinedHtmlStrings(GetParam().html, GetParam().tag), GetParam().joined);
}

// In "nested", dropping the outer div takes b and c with it, which leaves e. In "none", an empty
// tag drops nothing, so the style's own b stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlStringsLeftOut,
    testing::Values(LeftOut{"styles",
                            "<html><head><style>h1{}</style></head><body><p>a</p><style>b{}</style>"
                            "<div><style>c{}</style><style>d{}</style>e</div><p>f</p></body></html>",
                            "style", "aef"},
                    LeftOut{"nested", "<div>a<div>b<div>c</div></div></div><div>d</div><p>e</p>", "div", "e"},
                    LeftOut{"none", "<p>a</p><style>b</style>", "", "ab"},
                    LeftOut{"emptyPage", "", "style", ""}),
    [](const testing::TestParamInfo<LeftOut>& row) { return std::string(row.param.label); });

TEST(HtmlStrings, DeeplyNestedPagesAreWalkedWithoutRecursion) {
  std::string html;
  // The spans are left open, so the parser nests them and the text ends up under 20000 levels.
  for (int i = 0; i < 20000; ++i) html += "<span>";
  EXPECT_EQ(oracle::joinedHtmlStrings(html + "deep"), "deep");
}

}  // namespace
}  // namespace qm::test

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/html.h"

namespace qm {
namespace {

// Gumbo's tree points into the parsed text for the names of unknown elements and the
// attributes' source text; a document made from a temporary (as the news extraction and the
// document reader make theirs) must not read that text once it is gone. Found by fuzzing.
TEST(HtmlHostile, DocumentOutlivesTheTextItWasParsedFrom) {
  std::string page = "<p><custom-tag data-x=\"1\">inside</custom-tag></p>";
  const HtmlDocument document(page);
  page.assign(page.size(), 'z');
  page.clear();
  page.shrink_to_fit();

  ASSERT_EQ(document.elements("custom-tag").size(), 1u);
  EXPECT_EQ(document.elements("p").front().outerHtml(),
            "<p><custom-tag data-x=\"1\">inside</custom-tag></p>");
}

std::string times(const std::string& piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

struct Nesting {
  const char* what;
  std::string html;
  bool refused;
};

// Tens of thousands of open elements at which the parser walks its stack would take it
// minutes: refused at once. Pages as large whose tags don't pile up (siblings, tags inside a
// comment or a script, self-closed foreign elements, elements the parser closes itself) are
// read.
TEST(HtmlHostile, PagesNestedTooDeeplyForTheParserAreRefused) {
  const std::vector<Nesting> rows{
      {"nested divs", times("<div>", 100000), true},
      {"nested bold", times("<b>", 100000), true},
      {"nested sections in a span", "<span>" + times("<section class=x>", 100000), true},
      {"nested divs after a script closed in capitals", "<script>x</SCRIPT>" + times("<div>", 100000), true},
      {"sibling divs", times("<div>x</div>", 100000), false},
      {"divs in an unclosed comment", "<!-- " + times("<div>", 100000), false},
      {"divs in a script", "<script>" + times("<div>", 100000) + "</script>", false},
      {"self-closed svg groups", "<svg>" + times("<g/>", 100000) + "</svg>", false},
      {"paragraphs and list items", times("<p>a<li>b", 100000), false},
      {"void elements", times("<br><img src=x>", 100000), false},
  };
  for (const Nesting& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.refused) {
      try {
        HtmlDocument document(row.html);
        ADD_FAILURE() << "read";
      } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("too deeply"), std::string::npos) << failure.what();
      }
    } else {
      EXPECT_NO_THROW(HtmlDocument document(row.html));
    }
  }
}

}  // namespace
}  // namespace qm

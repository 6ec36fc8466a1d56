#include <gtest/gtest.h>

#include <string>

#include "platform/formats/html.h"

namespace qm::test {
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

}  // namespace
}  // namespace qm::test

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/formats/html.h"
#include "tests/support/repeated.h"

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

// Thousands of open elements at which the parser walks its stack, at each tag or at each
// character of text under a formatting element, would take it minutes, whatever comes before
// them: refused after a second or two of the parse's CPU time. Pages as large whose tags don't
// pile up in the parser (siblings, tags inside a comment or a script, self-closed foreign
// elements, elements the parser closes itself, the unclosed tags of sloppy pages, long text in
// bold) are read. Each page is made when its case runs, not when the cases are listed, so the
// other tests of this executable don't pay for making them.
struct Nesting {
  const char* what;
  std::string (*html)();
  bool refused;
};

std::vector<Nesting> nestings() {
  return {
      {"nested divs", [] { return times("<div>", 100000); }, true},
      {"nested bold", [] { return times("<b>", 100000); }, true},
      {"nested sections in a span", [] { return "<span>" + times("<section class=x>", 100000); }, true},
      {"nested divs after a script closed in capitals",
       [] { return "<script>x</SCRIPT>" + times("<div>", 100000); }, true},
      {"nested divs after an empty comment", [] { return "<!-->" + times("<div>", 100000); }, true},
      {"nested divs after a comment closed with --!>", [] { return "<!-- a --!>" + times("<div>", 100000); },
       true},
      {"nested divs after a style element in svg", [] { return "<svg><style>" + times("<div>", 100000); },
       true},
      {"text in bold under nested divs",
       [] { return times("<div>", 20000) + "<b>" + std::string(400000, 'x'); }, true},
      {"sibling divs", [] { return times("<div>x</div>", 100000); }, false},
      {"divs in an unclosed comment", [] { return "<!-- " + times("<div>", 100000); }, false},
      {"divs in a script", [] { return "<script>" + times("<div>", 100000) + "</script>"; }, false},
      {"self-closed svg groups", [] { return "<svg>" + times("<g/>", 100000) + "</svg>"; }, false},
      {"paragraphs and list items", [] { return times("<p>a<li>b", 100000); }, false},
      {"void elements", [] { return times("<br><img src=x>", 100000); }, false},
      {"unclosed links", [] { return times("<a href=\"/n\">news link ", 25000); }, false},
      {"list items closing their spans",
       [] { return "<ul>" + times("<li><span>item text here</li>", 15000) + "</ul>"; }, false},
      {"paragraphs opening spans", [] { return times("<p><span>a paragraph", 20000); }, false},
      {"unclosed headings", [] { return times("<h3>a heading ", 25000); }, false},
      {"text in bold", [] { return times("<div>", 50) + "<b>" + std::string(400000, 'x'); }, false},
  };
}

// One case per page, so that the refusals, each waiting out the parse's time limit, run side
// by side.
class HtmlNesting : public testing::TestWithParam<Nesting> {};

TEST_P(HtmlNesting, PageIsReadOrRefusedAsTooTangled) {
  const Nesting& row = GetParam();
  if (row.refused) {
    try {
      HtmlDocument document(row.html());
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "the page's markup is too tangled to be read in reasonable time");
    }
  } else {
    EXPECT_NO_THROW(HtmlDocument document(row.html()));
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, HtmlNesting, testing::ValuesIn(nestings()), [](const auto& row) {
  std::string name;
  for (const char c : std::string(row.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
});

// Each parse is bound by the CPU time of its own thread: tangled pages parsed at once are each
// refused, and pages read meanwhile on other threads are not stopped by their limits.
TEST(HtmlHostile, ParsesOnSeveralThreadsAtOnceAreEachBoundByTheirOwnTime) {
  const std::string tangled = times("<div>", 20000) + "<b>" + std::string(100000, 'x');
  const std::string sloppy = times("<p><span>a paragraph", 2000);
  std::atomic<int> refused = 0;
  std::atomic<int> read = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      try {
        HtmlDocument document(tangled);
      } catch (const std::runtime_error&) {
        ++refused;
      }
    });
    // A refusal here is caught so that it fails the count below instead of ending the executable.
    threads.emplace_back([&] {
      for (int round = 0; round < 20; ++round) {
        try {
          HtmlDocument document(sloppy);
          ++read;
        } catch (const std::runtime_error&) {
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(read, 60);
}

}  // namespace
}  // namespace qm::test

/*
 * Checks what HtmlDocument makes of a page and what its nodes report: serialised markup, joined
 * text, classes, neighbours and order. Each test parses a short literal or a built string, picks
 * nodes with elements() or the first() helper and compares the answers. The parser repairs its
 * input as HTML5 prescribes, so html, head and body exist even where the text has none. Later
 * tests remove nodes and look at the remaining tree, then try broken bytes, very deep nesting and
 * empty input.
 */
#include "platform/formats/html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

// The first element with this tag name; fails the test when there is none.
HtmlNode first(const HtmlDocument& document, std::string_view tag) {
  const std::vector<HtmlNode> found = document.elements(tag);
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. The
  // caller goes on with an empty node.
  EXPECT_FALSE(found.empty()) << "no " << tag;
  return found.empty() ? HtmlNode() : found.front();
}

struct Markup {
  std::string html;
  std::string tag;
  std::string outer;
};

class HtmlOuterHtml : public testing::TestWithParam<Markup> {};

TEST_P(HtmlOuterHtml, ReserialisesTheParsedElement) {
  const HtmlDocument document(GetParam().html);
  EXPECT_EQ(first(document, GetParam().tag).outerHtml(), GetParam().outer);
}

// Attribute values come back in double quotes with quotes, ampersands and angle brackets escaped,
// while script and style content stays raw. A bare alt becomes alt="", and tag and attribute names
// turn to lower case but values such as Big do not. The hr is missing from its row because it
// closes the open p and lands beside it. In the crossed row </b> closes the i as well, so the late
// </i> is dropped and "after" stays plain.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlOuterHtml,
    testing::Values(
        Markup{"<div class='a  b' id=x data-k=\"1\">hi</div>", "div",
               "<div class=\"a  b\" id=\"x\" data-k=\"1\">hi</div>"},
        Markup{"<p title='say \"hi\" &amp; <go>'>a &lt; b &amp;&amp; c &gt; d</p>", "p",
               "<p title=\"say &quot;hi&quot; &amp; &lt;go&gt;\">a &lt; b &amp;&amp; c &gt; d</p>"},
        Markup{"<p>one<br>two<img src=a.png alt>three<hr/></p>", "p",
               "<p>one<br/>two<img src=\"a.png\" alt=\"\"/>three</p>"},
        Markup{"<div>x<!-- note -->y<SPAN CLASS=Big>z</SPAN></div>", "div",
               "<div>x<!-- note -->y<span class=\"Big\">z</span></div>"},
        Markup{"<div><script>if (a < b && c) {}</script><style>p>a{}</style></div>", "div",
               "<div><script>if (a < b && c) {}</script><style>p>a{}</style></div>"},
        Markup{"<div>caf&eacute;&nbsp;&#8220;q&#8221;</div>", "div",
               "<div>caf\u00e9\u00a0\u201cq\u201d</div>"},
        Markup{"<section><p>open<p>second</section>", "section",
               "<section><p>open</p><p>second</p></section>"},
        Markup{"<div><my-Widget Foo=1>w</my-Widget></div>", "div",
               "<div><my-widget foo=\"1\">w</my-widget></div>"},
        Markup{"<div><b><i>crossed</b></i>after</div>", "div", "<div><b><i>crossed</i></b>after</div>"},
        Markup{"<div>\n  <p>a</p>\n</div>", "div", "<div>\n  <p>a</p>\n</div>"}));

// Script source counts as text. The CDATA section is read as text because it stands inside svg; in
// ordinary HTML content the parser would make it a comment.
TEST(Html, TextJoinsEveryTextBelowWithoutComments) {
  const HtmlDocument document(
      "<div>Hello <b>big</b><!-- hidden --> world<p>!</p><script>var s;</script>"
      "<svg><![CDATA[raw]]></svg></div>");
  EXPECT_EQ(first(document, "div").text(), "Hello big world!var s;raw");
  EXPECT_EQ(first(document, "b").children().front().text(), "big");
}

TEST(Html, ClassesSplitAtAsciiWhiteSpace) {
  const HtmlDocument document(
      "<div class=\" one\ttwo\n three\f\rfour  \">a</div><p class=\"x\u00a0y\">b</p><span>c</span>");
  const HtmlNode div = first(document, "div");
  // Runs of separators, also at either end, produce no empty names.
  EXPECT_EQ(div.classes(), (std::vector<std::string_view>{"one", "two", "three", "four"}));
  EXPECT_TRUE(div.hasClass("three"));
  // Only a whole class name matches, not the start of "three".
  EXPECT_FALSE(div.hasClass("thr"));
  // A no-break space is not ASCII white space, so it stays within the name.
  EXPECT_EQ(first(document, "p").classes(), std::vector<std::string_view>{"x\u00a0y"});
  EXPECT_TRUE(first(document, "span").classes().empty());
  EXPECT_EQ(first(document, "span").attribute("class"), std::nullopt);
}

TEST(Html, SiblingsCountTextAndComments) {
  const HtmlDocument document("<div><h1>a</h1>\n<!--c--><p>b</p>tail</div>");
  HtmlNode node = first(document, "h1");
  std::vector<HtmlNodeKind> kinds;
  // The node after the last sibling is empty and tests false, which ends the loop.
  for (node = node.nextSibling(); node; node = node.nextSibling()) kinds.push_back(node.kind());
  EXPECT_EQ(kinds, (std::vector<HtmlNodeKind>{HtmlNodeKind::Text, HtmlNodeKind::Comment,
                                              HtmlNodeKind::Element, HtmlNodeKind::Text}));
  const HtmlNode p = first(document, "p");
  // Index 2, since the h1 and the line feed after it come first.
  EXPECT_EQ(p.parent().children()[2].value(), "c");
  EXPECT_EQ(p.nextSibling().value(), "tail");
  EXPECT_FALSE(p.nextSibling().nextSibling());
  EXPECT_TRUE(p.parent().hasTag("div"));
}

TEST(Html, NodesComeInDocumentOrder) {
  const HtmlDocument document("<p>one<b>two</b></p><!--three--><i>four</i>");
  std::vector<std::string> seen;
  // Elements give their tag name, text and comments their value. A parent comes before its
  // children, so "b" precedes "two".
  for (const HtmlNode& node : document.nodes())
    seen.push_back(node.isElement() ? node.tagName() : std::string(node.value()));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"html", "head", "body", "p", "one", "b", "two", "three", "i", "four"}));
}

TEST(Html, RemovedElementsTakeTheirContentWithThem) {
  HtmlDocument document(
      "<html><head><style>h1{}</style></head><body><p>a</p><style>b{}</style>"
      "<div><style>c{}</style><style>d{}</style>e</div><p>f</p></body></html>");
  // elements() is called once, before the first removal. The two styles side by side in the div
  // check that removing one does not upset the place of the next.
  for (const HtmlNode& style : document.elements("style")) document.remove(style);
  EXPECT_TRUE(document.elements("style").empty());
  EXPECT_EQ(document.root().text(), "aef");
  EXPECT_EQ(first(document, "div").outerHtml(), "<div>e</div>");
  const HtmlNode body = first(document, "body");
  EXPECT_EQ(body.children().size(), 3u);
  EXPECT_EQ(body.children()[0].text(), "a");
  // The div moved forward when the style before it went, and its next sibling must still be the
  // right one.
  EXPECT_EQ(first(document, "div").nextSibling().text(), "f");
}

TEST(Html, RemovingAnElementInsideARemovedOneLeavesTheRestAsItIs) {
  HtmlDocument document("<div>a<div>b<div>c</div></div></div><div>d</div><p>e</p>");
  // Removing the outer div takes the two inner ones along, yet the loop still passes them to
  // remove(), which must then change nothing.
  for (const HtmlNode& division : document.elements("div")) document.remove(division);
  EXPECT_EQ(document.root().text(), "e");
  // Text nodes can be removed too, not just elements.
  document.remove(first(document, "p").children().front());
  EXPECT_EQ(first(document, "p").outerHtml(), "<p></p>");
}

TEST(Html, InvalidUtf8AndNulBytesAreRead) {
  // Holds a stray byte, a three-byte sequence cut after two bytes, and a NUL. The NUL is added by
  // count because a literal would end at it.
  const std::string html = std::string("<p>a\xff") + "b\xe2\x80" + std::string(1, '\0') + "c</p>";
  const HtmlDocument document(html);
  const std::string text = first(document, "p").text();
  EXPECT_EQ(text.substr(0, 1), "a");
  // Asks for at least one U+FFFD and leaves open how many the broken bytes turn into.
  EXPECT_NE(text.find("\xef\xbf\xbd"), std::string::npos);
  EXPECT_EQ(text.back(), 'c');
}

TEST(Html, DeeplyNestedPagesAreWalkedWithoutRecursion) {
  std::string html;
  // The spans are never closed, so each one nests in the one before and a recursive walk could
  // exhaust the stack.
  for (int i = 0; i < 20000; ++i) html += "<span>";
  html += "deep";
  HtmlDocument document(html);
  EXPECT_EQ(first(document, "body").text(), "deep");
  EXPECT_EQ(document.elements("span").size(), 20000u);
  // <span> and </span> take 6 + 7 = 13 characters per level, and "deep" adds 4, which makes
  // 260004.
  EXPECT_EQ(first(document, "span").outerHtml().size(), 20000u * 13 + 4);
}

TEST(Html, EmptyInputStillHasTheSkeleton) {
  const HtmlDocument document("");
  // The three are html, head and body; the document itself is not counted.
  EXPECT_EQ(document.nodes().size(), 3u);
  EXPECT_EQ(first(document, "html").outerHtml(), "<html><head></head><body></body></html>");
}

}  // namespace
}  // namespace qm::test

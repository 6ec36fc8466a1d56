#include "tools/capture/article_pieces.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/formats/html.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

constexpr std::string_view kDateClass = "timestamp__date--published";
constexpr std::string_view kHeadlineClass = "headline__title";
constexpr std::string_view kBodyBlockClasses = "content-list-component yr-content-list-text text";
constexpr std::size_t kBlocksShown = 3;

struct ArticleParts {
  std::vector<HtmlNode> dates;
  std::vector<HtmlNode> headlines;
  std::vector<HtmlNode> bodyBlocks;
};

// The class list split at white space and joined again with single spaces.
std::string joinedClasses(const HtmlNode& element) {
  std::string joined;
  for (std::string_view name : element.classes()) {
    if (!joined.empty()) joined += ' ';
    joined += name;
  }
  return joined;
}

ArticleParts collectParts(const HtmlDocument& page) {
  const std::vector<std::vector<HtmlNode>> found = page.elements({"span", "h1", "div"});
  ArticleParts parts;
  for (const HtmlNode& span : found[0]) {
    if (span.hasClass(kDateClass)) parts.dates.push_back(span);
  }
  for (const HtmlNode& h1 : found[1]) {
    if (h1.hasClass(kHeadlineClass)) parts.headlines.push_back(h1);
  }
  for (const HtmlNode& div : found[2]) {
    if (joinedClasses(div) == kBodyBlockClasses) parts.bodyBlocks.push_back(div);
  }
  return parts;
}

// The text of the second node after element among its siblings, text nodes and comments
// counting. Where there is no such node, or it is not an element, the element has no
// follower and its follower's text is empty.
std::string followerText(const HtmlNode& element) {
  HtmlNode next = element.nextSibling();
  if (next) next = next.nextSibling();
  if (!next || !next.isElement()) return {};
  return next.text();
}

// The byte count of followerText(element), counted without making it.
std::size_t followerTextSize(const HtmlNode& element) {
  HtmlNode next = element.nextSibling();
  if (next) next = next.nextSibling();
  if (!next || !next.isElement()) return 0;
  return next.textSize();
}

// "[", the markup of the first three body blocks separated by ", ", and "]".
std::string markupOfFirstBlocks(const std::vector<HtmlNode>& bodyBlocks) {
  std::string shown = "[";
  for (std::size_t i = 0; i < bodyBlocks.size() && i < kBlocksShown; ++i) {
    if (i > 0) shown += ", ";
    shown += bodyBlocks[i].outerHtml();
  }
  shown += "]";
  return shown;
}

// Each block writes all the text below it, so blocks nested in one another repeat that text
// once per level: a 0.7 MB page of them would make an article of hundreds of MB. No real
// article comes near this many times its page (re-encoding and line ends at most triple a
// byte, and each text is written once to the file and at most twice to the trace).
constexpr std::size_t kOutputPerPageByte = 32;
constexpr std::size_t kOutputAtLeast = std::size_t{1} << 20;

// The refusal of a page whose output would exceed bound bytes.
std::runtime_error oversizedPage(std::size_t bound) {
  char megabytes[32];
  std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(bound) / (1 << 20));
  return std::runtime_error("the page is refused: its article or console trace would be larger than " +
                            std::string(megabytes) + " MB (" + std::to_string(kOutputPerPageByte) +
                            " times the page, and never less than 1 MB), which no real article reaches; "
                            "body blocks that lie inside one another each repeat all the text below them");
}

// Throws std::runtime_error, before anything is written, when the article or the console
// trace of parts (the markup line holding shownBytes) would exceed kOutputPerPageByte times
// the page's pageBytes. Stops counting at the first part that crosses the bound.
void refuseOversizedOutput(const ArticleParts& parts, std::size_t shownBytes, std::size_t pageBytes) {
  const std::size_t bound = std::max(kOutputAtLeast, kOutputPerPageByte * pageBytes);
  std::size_t article = 0;
  std::size_t trace = 0;
  const auto add = [&](std::size_t articleBytes, std::size_t traceBytes) {
    article += articleBytes;
    trace += traceBytes;
    if (article > bound || trace > bound) throw oversizedPage(bound);
  };
  add(0, shownBytes + 1);
  for (const HtmlNode& date : parts.dates) {
    const std::size_t text = date.textSize();
    add(text + 2, text + 1);
  }
  for (const HtmlNode& headline : parts.headlines) {
    const std::size_t text = headline.textSize() + followerTextSize(headline);
    add(text + 2, text + 2);
  }
  for (const HtmlNode& block : parts.bodyBlocks) {
    const std::size_t text = block.textSize();
    add(text + 2, text + followerTextSize(block) + 2);
  }
}

}  // namespace

void articlePieces(std::string_view page, const ArticleSink& sink) {
  const HtmlDocument document(repairUtf8(page));
  const ArticleParts parts = collectParts(document);
  const std::string shown = markupOfFirstBlocks(parts.bodyBlocks);
  refuseOversizedOutput(parts, shown.size(), page.size());

  for (const HtmlNode& date : parts.dates) {
    const std::string text = date.text();
    sink(ArticlePiece::kTrace, text);
    sink(ArticlePiece::kText, text + "\n\n");
  }
  for (const HtmlNode& headline : parts.headlines) {
    const std::string text = headline.text();
    const std::string follower = followerText(headline);
    sink(ArticlePiece::kTrace, text);
    sink(ArticlePiece::kTrace, follower);
    sink(ArticlePiece::kText, text + follower + "\n\n");
  }
  for (const HtmlNode& block : parts.bodyBlocks) {
    const std::string text = block.text();
    sink(ArticlePiece::kTrace, text);
    sink(ArticlePiece::kTrace, followerText(block));
    sink(ArticlePiece::kText, text + "\n\n");
  }

  sink(ArticlePiece::kTrace, shown);
}

std::chrono::nanoseconds readingTimeFor(std::size_t pageBytes) {
  constexpr std::chrono::milliseconds kPerMegabyte{2000};
  constexpr std::chrono::milliseconds kAtLeast{250};
  const double megabytes = static_cast<double>(pageBytes) / (1 << 20);
  const auto forSize = std::chrono::duration_cast<std::chrono::nanoseconds>(kPerMegabyte * megabytes);
  return std::max<std::chrono::nanoseconds>(forSize, kAtLeast);
}

}  // namespace qm

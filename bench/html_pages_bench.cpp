// How long the news tool's reading of a page takes on hostile and sloppy pages (the page reader,
// its start included: readArticle), each against a page of the same size made of plain sibling
// paragraphs parsed in this process (the peer: what the parser does with a page of that size
// when nothing piles up). Prints each page's outcome (read or refused), its best time of three,
// the time per MB, and the ratio to the peer page, then the time of the reader on a page of
// nearly nothing (its start). Refusals should come at 2 s per MB (a quarter second at least);
// sloppy pages should read near the peer's time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/formats/html.h"
#include "tests/support/repeated.h"
#include "tools/capture/article_reader.h"

namespace {

constexpr int kRounds = 3;

using qm::test::times;

struct Outcome {
  double seconds;
  bool read;
};

// The page through the page reader (bounded), or, for the peer, parsed in this process.
Outcome parse(const std::string& page, bool bounded) {
  Outcome best{1e9, true};
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    try {
      if (bounded) {
        qm::readArticle(page, qm::readingBoundsFor(page.size()), [](qm::ArticlePiece, std::string_view) {});
      } else {
        const qm::HtmlDocument document(page);
      }
    } catch (const std::runtime_error&) {
      best.read = false;
    }
    best.seconds = std::min(best.seconds,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Plain paragraphs, as many bytes as size.
std::string siblingsOfSize(std::size_t size) {
  std::string page = times("<p>plain text</p>", size / 17 + 1);
  page.resize(size);
  return page;
}

}  // namespace

int main() {
  const std::vector<std::pair<std::string, std::string>> pages{
      {"100,000 nested div after <!-->", "<!-->" + times("<div>", 100000)},
      {"100,000 nested div after <!-- a --!>", "<!-- a --!>" + times("<div>", 100000)},
      {"100,000 nested div after <svg><style>", "<svg><style>" + times("<div>", 100000)},
      {"200,000 nested div after <!-->", "<!-->" + times("<div>", 200000)},
      {"4 MB of text in <b> in 5,000 nested div", times("<div>", 5000) + "<b>" + std::string(4 << 20, 'x')},
      {"unclosed <a>", times("<a href=\"/n\">news link ", 25000)},
      {"<li><span>...</li>", "<ul>" + times("<li><span>item text here</li>", 15000) + "</ul>"},
      {"repeated <p><span>", times("<p><span>a paragraph", 20000)},
      {"unclosed headings", times("<h3>a heading ", 25000)},
  };
  std::printf("%-40s %8s %8s %9s %8s %8s\n", "page", "KB", "outcome", "seconds", "s/MB", "/ peer");
  for (const auto& [name, page] : pages) {
    const Outcome ours = parse(page, true);
    const Outcome peer = parse(siblingsOfSize(page.size()), false);
    const double megabytes = static_cast<double>(page.size()) / (1 << 20);
    std::printf("%-40s %8zu %8s %9.3f %8.2f %8.1f\n", name.c_str(), page.size() / 1024,
                ours.read ? "read" : "refused", ours.seconds, ours.seconds / megabytes,
                ours.seconds / peer.seconds);
  }
  // What the reader costs by itself: its start and answer on a page with nearly nothing in it.
  std::printf("the page reader on a 5-byte page: %.4f s\n", parse("<p>x", true).seconds);
  return 0;
}

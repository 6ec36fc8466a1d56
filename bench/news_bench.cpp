// The news extraction (parse, collect, write the file, gather the trace) of a generated 2 MB
// article page, ours against the same extraction done with Python's html.parser
// (bench/news_peer.py). Prints both best-of-rounds times and the ratio ours / peer.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/html.h"
#include "platform/text/text_codec.h"
#include "tools/capture/news_article.h"
#include "tools/host.h"

namespace fs = std::filesystem;

namespace {

// Shared by the extraction loop, the parse loop and the peer, which gets it as its last argument,
// so all three times are the best of the same number of rounds.
constexpr int kRounds = 5;
// A lower bound rather than an exact size: generatePage stops adding paragraphs once the page has
// reached it, then appends the closing markup.
constexpr std::size_t kPageBytes = std::size_t{2} << 20;

// Keeps the trace in memory, as the peer does; boxes and the bar are ignored.
class GatheringHost : public qm::ToolHost {
 public:
  // Copies the line, so the cost of storing the trace falls inside the timed part of each round.
  void trace(std::string_view line) override { lines.emplace_back(line); }
  void reportFailure(std::string_view) override {}
  void inform(std::string_view, std::string_view) override {}
  void error(std::string_view, std::string_view) override {}
  void failed(std::string_view, std::string_view) override {}
  void refuse(qm::BoxKind, std::string_view, std::string_view) override {}
  void startBar() override {}
  void refreshBar() override {}
  void stopBar() override {}
  std::vector<std::string> lines;
};

// A long article in the markup the tool knows, with the clutter real pages carry: scripts,
// comments, entities, links, images, ads and sibling white space.
std::string generatePage() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>A Long Read</title>\n"
      "<script>window.dataLayer = window.dataLayer || []; if (a < b && c) {}</script>\n"
      "<style>.text { margin: 0 }</style></head>\n<body>\n<!-- header -->\n"
      "<header><nav><a href=\"/\">Home</a> <a href=\"/news\">News</a></nav></header>\n<main><article>\n"
      "<div class=\"timestamp\"><span class=\"timestamp__date timestamp__date--published\">05/06/2019 "
      "09:00 am ET</span></div>\n<header><h1 class=\"headline__title\">The Long Read</h1>\n"
      "<div class=\"headline__subtitle\">Everything about <b>everything</b></div></header>\n<section>\n";
  // The size is tested only before a paragraph is added, so the last one may run past kPageBytes.
  // Nothing here is random, so each run of the benchmark measures the same page.
  for (int n = 0; page.size() < kPageBytes; ++n) {
    const std::string number = std::to_string(n);
    page += "<div class=\"content-list-component yr-content-list-text text\"><p>Paragraph " + number +
            ": the council&#8217;s &ldquo;plan&rdquo; &amp; its <a href=\"/story/" + number +
            "?ref=body&amp;x=1\">follow-up</a> were read aloud,<!-- editor: check --> and the "
            "crowd&nbsp;cheered. <span class=\"note\">Caf\u00e9 owners</span> were pleased; "
            "others <i>less so</i>.</p></div>\n";
    // An image follows paragraphs 4, 9, 14 and so on, and an ad slot follows 8, 17, 26 and so on;
    // paragraph 44 is the first to get both, image first.
    if (n % 5 == 4) {
      page += "<div class=\"content-list-component yr-content-list-image image\"><img src=\"/img/" + number +
              ".jpg\" alt=\"Photo " + number + "\"><span class=\"caption\">A caption</span></div>\n";
    }
    if (n % 9 == 8) {
      page += "<div class=\"ad-slot\" data-slot=\"" + number + "\"><script>loadAd(\"" + number +
              "\", {size: [300, 250]});</script></div>\n";
    }
  }
  page += "</section></article></main>\n<footer>&copy; 2019</footer>\n</body></html>\n";
  return page;
}

// Binary mode keeps the bytes as they are for the comparison in main. A file that cannot be opened
// gives an empty string, not an exception.
std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Within single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int main() {
  // A C++ program starts in the "C" locale; the user's must be set before defaultEncoding is asked
  // for the locale's encoding.
  std::setlocale(LC_CTYPE, "");
  // The random suffix keeps runs that overlap from sharing a folder.
  const fs::path dir =
      fs::temp_directory_path() / ("qm_news_bench_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string page = generatePage();
  { std::ofstream(dir / "page.html", std::ios::binary) << page; }

  const std::string encoding = qm::defaultEncoding();
  double ours = 1e9;
  std::size_t traceLines = 0;
  // A new host for each round keeps trace lines from piling up. It is built before the clock
  // starts and destroyed after the time is taken, so neither counts.
  for (int round = 0; round < kRounds; ++round) {
    GatheringHost host;
    const auto start = std::chrono::steady_clock::now();
    {
      // The enclosing block closes the file before the clock is read, so flushing is timed too.
      // The writer is declared after the file and thus destroyed first, while its lambda's
      // reference is still valid. Each round truncates the file, leaving the last round's output
      // for the comparison.
      std::ofstream file(dir / "ours.txt", std::ios::binary | std::ios::trunc);
      qm::TextWriter writer(
          [&file](std::string_view bytes) {
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
          },
          encoding, qm::Unencodable::kRefuse);
      qm::extractArticle(page, writer, host);
    }
    ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    traceLines = host.lines.size();
  }

  // The parse alone: the part of ours that is Gumbo's.
  double parse = 1e9;
  // The document is destroyed inside the timed span, so freeing the tree counts as part of the
  // parse.
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    { const qm::HtmlDocument document(page); }
    parse = std::min(parse, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  // QM_BENCH_DIR must be a string literal, since it is joined to the script's name at compile
  // time. The peer's standard output goes to peer_time, which is read back below as its time.
  const std::string command = "python3 " + shellQuote(QM_BENCH_DIR "/news_peer.py") + " " +
                              shellQuote((dir / "page.html").string()) + " " +
                              shellQuote((dir / "peer.txt").string()) + " " + std::to_string(kRounds) +
                              " > " + shellQuote((dir / "peer_time").string());
  // This return comes before remove_all, so page.html stays in the folder and the printed command
  // can be run again by hand.
  if (std::system(command.c_str()) != 0) {
    std::cerr << "the peer failed: " << command << "\n";
    return 1;
  }
  // stod reads the leading number and ignores what follows, such as a newline; it throws when the
  // output does not start with a number.
  const double peer = std::stod(readAll(dir / "peer_time"));
  // Both outputs have to be read before the folder is removed.
  const bool same = readAll(dir / "ours.txt") == readAll(dir / "peer.txt");
  fs::remove_all(dir);

  std::printf("news extraction of a %.1f MB page (%zu trace lines), best of %d rounds\n",
              static_cast<double>(page.size()) / (1 << 20), traceLines, kRounds);
  std::printf("  ours (Gumbo):              %.4f s\n", ours);
  // The fraction is of the peer's whole time, not of ours: a parse of 0.01 s against a peer of
  // 0.20 s prints 0.050.
  std::printf("  of which the Gumbo parse: %.4f s (%.3f of the peer)\n", parse, parse / peer);
  std::printf("  peer (Python html.parser): %.4f s\n", peer);
  std::printf("  same file: %s\n", same ? "yes" : "NO");
  std::printf("  ratio ours/peer: %.3f (goal <= 0.1)\n", ours / peer);
  // Only differing output fails the run; missing the ratio goal does not change the exit status.
  return same ? 0 : 1;
}

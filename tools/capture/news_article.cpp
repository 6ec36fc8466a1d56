#include "tools/capture/news_article.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string_view>
#include <vector>

#include "platform/formats/html.h"
#include "platform/net/http.h"
#include "platform/os/replace_file.h"
#include "platform/os/replacing_file.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2228.0 Safari/537.36";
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

// Writes text to the article file in encoding, each "\n" as the platform's line end. Throws,
// writing nothing of text, when a character of it can't be written in encoding.
void writeText(std::ostream& file, std::string_view text, const std::string& encoding) {
  const std::string bytes = encodeStrict(platformLineEnds(text), encoding);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Hands what the article stream is given on to the output file as it comes.
class FileWriterBuffer : public std::streambuf {
 public:
  explicit FileWriterBuffer(ReplacingFile& out) : out_(out) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    out_.write(std::string_view(bytes, static_cast<std::size_t>(count)));
    return count;
  }
  int_type overflow(int_type byte) override {
    if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
    const char one = traits_type::to_char_type(byte);
    out_.write(std::string_view(&one, 1));
    return byte;
  }

 private:
  ReplacingFile& out_;
};

}  // namespace

void extractArticle(std::string_view page, std::ostream& file, const std::string& encoding, ToolHost& host) {
  const HtmlDocument document(repairUtf8(page));
  const ArticleParts parts = collectParts(document);
  const std::string shown = markupOfFirstBlocks(parts.bodyBlocks);
  refuseOversizedOutput(parts, shown.size(), page.size());

  for (const HtmlNode& date : parts.dates) {
    const std::string text = date.text();
    host.trace(text);
    writeText(file, text + "\n\n", encoding);
  }
  for (const HtmlNode& headline : parts.headlines) {
    const std::string text = headline.text();
    const std::string follower = followerText(headline);
    host.trace(text);
    host.trace(follower);
    writeText(file, text + follower + "\n\n", encoding);
  }
  for (const HtmlNode& block : parts.bodyBlocks) {
    const std::string text = block.text();
    host.trace(text);
    host.trace(followerText(block));
    writeText(file, text + "\n\n", encoding);
  }
  host.trace(shown);
}

std::string articlePath(const std::string& chosen) {
  constexpr std::string_view kEnding = ".txt";
  const std::string base =
      chosen.ends_with(kEnding) ? chosen.substr(0, chosen.size() - kEnding.size()) : chosen;
  return base + std::string(kEnding);
}

void website(const std::string& chosen, const std::string& address, ToolHost& host) {
  if (chosen.empty() || address.empty()) {
    host.refuse(BoxKind::information, kNewsArticleTitle, "A field(s) is empty");
    return;
  }
  // The article appears under its name only when complete, so a failed run leaves the file
  // that was there as it was. What can't be replaced (a folder, a named pipe, a link, a file
  // this user may not write) is refused here, before the request.
  const std::string path = articlePath(chosen);
  ReplacingFile out(path);
  FileWriterBuffer buffer(out);
  std::ostream file(&buffer);
  // A failed write leaves the stream with its own exception, which names the file.
  file.exceptions(std::ios::badbit);
  host.startBar();

  HttpGetOptions request;
  request.userAgent = kUserAgent;
  // The window stays alive while the answer is awaited; a close there ends the run.
  request.whileWaiting = [&host] { host.refreshBar(); };
  const HttpAnswer answer = httpGet(address, request);
  extractArticle(answer.body, file, defaultEncoding(), host);

  // The file it replaces goes to the Trash first, where one can take it.
  std::string note;
  out.commit([&note](const std::string& temporary, const std::string& target) {
    const Replacement replacement = replaceFile(temporary, target);
    if (replacement.how == Replacement::How::kWithoutTrash)
      note = "\n\nReplaced without the Trash (no Trash could take it): " + target + " (" +
             replacement.whyNoTrash + ")";
  });
  host.stopBar();
  if (answer.status >= 400) {
    host.failed(kNewsArticleTitle, "the server answered " + httpStatusText(answer.status) +
                                       "; its page was saved to " + path + note);
    return;
  }
  host.inform(kNewsArticleTitle, "Operation Completed" + note);
}

}  // namespace qm

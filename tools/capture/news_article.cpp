#include "tools/capture/news_article.h"

#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "platform/formats/html.h"
#include "platform/net/http.h"
#include "platform/os/file_writer.h"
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

// Writes text to the article file in encoding, each "\n" as the platform's line end. Throws,
// writing nothing of text, when a character of it can't be written in encoding.
void writeText(std::ostream& file, std::string_view text, const std::string& encoding) {
  const std::string bytes = encodeStrict(platformLineEnds(text), encoding);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Hands what the article stream is given on to the output file as it comes.
class FileWriterBuffer : public std::streambuf {
 public:
  explicit FileWriterBuffer(FileWriter& out) : out_(out) {}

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
  FileWriter& out_;
};

}  // namespace

void extractArticle(std::string_view page, std::ostream& file, const std::string& encoding, ToolHost& host) {
  const HtmlDocument document(repairUtf8(page));
  const ArticleParts parts = collectParts(document);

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

  std::string shown = "[";
  for (std::size_t i = 0; i < parts.bodyBlocks.size() && i < kBlocksShown; ++i) {
    if (i > 0) shown += ", ";
    shown += parts.bodyBlocks[i].outerHtml();
  }
  shown += "]";
  host.trace(shown);
}

void website(const std::string& chosen, const std::string& address, ToolHost& host) {
  if (chosen.empty() || address.empty()) {
    host.refuse(BoxKind::information, kNewsArticleTitle, "A field(s) is empty");
    return;
  }
  // The file is replaced when it is a regular file; anything else there (a named pipe, a link)
  // is refused, so the run can't hang on it or write elsewhere through it.
  FileWriter out(chosen + ".txt", ExistingEntry::kReplaceFile);
  FileWriterBuffer buffer(out);
  std::ostream file(&buffer);
  // A failed write leaves the stream with its own exception, which names the file.
  file.exceptions(std::ios::badbit);
  host.startBar();

  HttpGetOptions request;
  request.userAgent = kUserAgent;
  const std::string page = httpGet(address, request);
  extractArticle(page, file, defaultEncoding(), host);

  out.close();
  host.stopBar();
  host.inform(kNewsArticleTitle, "Operation Completed");
}

}  // namespace qm

/*
 * Wraps what the document walk reports in one HTML page held in a string. docxToHtml writes the
 * head with its inline style, hands the walk a sink that appends to that same string, then closes
 * the body once the walk returns. A failure thrown by the walk passes through to the caller, so no
 * half-written page is returned.
 */
#include "tests/oracles/docx_to_html.h"

#include <string_view>

#include "platform/formats/docx_html_walk.h"
#include "platform/formats/html_escape.h"

namespace qm::oracle {
namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif}p{margin:0 0 .5em}table{border-collapse:collapse}"
    "td{border:1px solid #999;padding:2px 4px;vertical-align:top}"
    ".footnotes,.endnotes{border-top:1px solid #999;margin-top:1em;font-size:smaller}";

// Writes the HTML itself (the sink's calls: platform/formats/docx_text_sink.h): tags as given,
// text and attribute values escaped.
class HtmlSink {
 public:
  struct Mark {
    std::size_t size;
  };

  explicit HtmlSink(std::string& out) : out_(out) {}
  void markup(std::string_view tag) { out_ += tag; }
  void attributeValue(std::string_view value) { appendHtmlEscaped(out_, value, true); }
  void text(std::string_view text) { appendHtmlEscaped(out_, text, false); }
  Mark mark() const { return {out_.size()}; }
  bool written(Mark since) const { return out_.size() != since.size; }
  // A mark is just a length: rewinding to one longer than the page would pad it with NUL
  // characters instead of cutting it.
  void rewind(Mark to) { out_.resize(to.size); }

 private:
  std::string& out_;
};

}  // namespace

std::string docxToHtml(const std::string& path, const DocxLimits& limits) {
  std::string html = "<html><head><meta charset=\"utf-8\"><style>";
  html += kStyle;
  html += "</style></head><body>";
  HtmlSink sink(html);
  docx::walkDocx(path, limits, sink);
  html += "</body></html>";
  return html;
}

}  // namespace qm::oracle

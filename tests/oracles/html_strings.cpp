#include "tests/oracles/html_strings.h"

#include <gumbo.h>

#include <memory>

namespace qm::oracle {
namespace {

std::string orEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// The doctype's content as the document states it: its name, then its PUBLIC and SYSTEM
// identifiers if it has them.
std::string doctypeOf(const GumboDocument& document) {
  std::string doctype = orEmpty(document.name);
  const std::string publicId = orEmpty(document.public_identifier);
  const std::string systemId = orEmpty(document.system_identifier);
  if (!publicId.empty()) {
    doctype += " PUBLIC \"" + publicId + "\"";
    if (!systemId.empty()) doctype += " \"" + systemId + "\"";
  } else if (!systemId.empty()) {
    doctype += " SYSTEM \"" + systemId + "\"";
  }
  return doctype;
}

const GumboVector* childrenOf(const GumboNode* node) {
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) return &node->v.element.children;
  return nullptr;
}

// Gumbo's defaults, but for its record of parse errors, which only costs time (a great deal on a
// page that leaves thousands of elements open).
GumboOptions parseOptions() {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  return options;
}

}  // namespace

std::vector<std::string> htmlStrings(std::string_view html, std::string_view leftOut) {
  const GumboOptions options = parseOptions();
  const auto destroy = [&options](GumboOutput* parsed) { gumbo_destroy_output(&options, parsed); };
  const std::unique_ptr<GumboOutput, decltype(destroy)> output(
      gumbo_parse_with_options(&options, html.data(), html.size()), destroy);
  const GumboTag dropped = leftOut.empty()
                               ? GUMBO_TAG_LAST
                               : gumbo_tagn_enum(leftOut.data(), static_cast<unsigned>(leftOut.size()));
  std::vector<std::string> strings;
  const GumboNode* document = output->document;
  if (document->v.document.has_doctype) strings.push_back(doctypeOf(document->v.document));
  // Depth first without recursion: pages may nest thousands of elements.
  struct Frame {
    const GumboVector* children;
    unsigned next;
  };
  std::vector<Frame> stack{{childrenOf(document), 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.children->length) {
      stack.pop_back();
      continue;
    }
    const auto* node = static_cast<const GumboNode*>(frame.children->data[frame.next++]);
    if (const GumboVector* children = childrenOf(node)) {
      if (node->v.element.tag != dropped) stack.push_back({children, 0});
    } else {
      strings.emplace_back(node->v.text.text);
    }
  }
  return strings;
}

std::string joinedHtmlStrings(std::string_view html, std::string_view leftOut) {
  std::string joined;
  for (const std::string& piece : htmlStrings(html, leftOut)) joined += piece;
  return joined;
}

}  // namespace qm::oracle

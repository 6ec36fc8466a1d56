#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class HtmlNodeKind { Document, Element, Text, Comment, CData };

// A light handle on one node of an HtmlDocument. It stays valid while its document lives,
// also after the node has been removed from the tree. A default-made handle is null and only
// its bool test may be used.
class HtmlNode {
 public:
  HtmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const HtmlNode& other) const { return node_ == other.node_; }

  HtmlNodeKind kind() const;
  bool isElement() const { return kind() == HtmlNodeKind::Element; }
  // A text node, white space only or not (CDATA sections are not text nodes).
  bool isText() const { return kind() == HtmlNodeKind::Text; }

  // An element's tag name in lower case ("" for other nodes).
  std::string tagName() const;
  // Whether this is an element with the given lower-case tag name.
  bool hasTag(std::string_view name) const;
  // An element's attribute value (entities decoded); nullopt when absent or not an element.
  std::optional<std::string_view> attribute(std::string_view name) const;
  // The class attribute split at ASCII white space, in order; empty when there is none.
  std::vector<std::string_view> classes() const;
  bool hasClass(std::string_view name) const;

  // The text of a text, comment or CDATA node itself ("" for elements and the document).
  std::string_view value() const;
  // All text below this node (text and CDATA, comments excluded) joined with nothing; a text
  // node's own text.
  std::string text() const;
  // The length in bytes of text(), counted without making it.
  std::size_t textSize() const;
  // The node's markup re-serialised from the tree, as BeautifulSoup's str(tag) gives it:
  // attributes in source order within double quotes, "&", "<" and ">" escaped in text and
  // attribute values ('"' too in the latter), script and style content raw, comments as
  // "<!--...-->", void elements as "<br/>" with no end tag.
  std::string outerHtml() const;

  // Null when there is none. Text and comment nodes count as siblings.
  HtmlNode parent() const;
  HtmlNode nextSibling() const;
  std::vector<HtmlNode> children() const;
  // Every node below this one in document order (this node excluded).
  std::vector<HtmlNode> descendants() const;

 private:
  friend class HtmlDocument;
  explicit HtmlNode(void* node) : node_(node) {}
  void* node_ = nullptr;
};

// A whole HTML document parsed leniently with the HTML5 algorithm: any bytes are accepted
// (invalid UTF-8 is read as U+FFFD), missing html/head/body elements are supplied. The document
// keeps its own copy of the text. The parse has no bound of its own: a page that keeps thousands
// of elements open costs the parser time in the square of its size, and its tree takes some 75
// times the page's size, so a page from outside is parsed in a process that bounds both (the
// news tool's page reader).
class HtmlDocument {
 public:
  explicit HtmlDocument(std::string_view html);
  ~HtmlDocument();
  HtmlDocument(HtmlDocument&&) noexcept;
  HtmlDocument& operator=(HtmlDocument&&) noexcept;
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // The document node, parent of the html element.
  HtmlNode root() const;
  // Every node in document order (the document node excluded).
  std::vector<HtmlNode> nodes() const;
  // Every element with this lower-case tag name, in document order.
  std::vector<HtmlNode> elements(std::string_view tagName) const;
  // The elements of each of these tag names, one list per name in the same order, each list in
  // document order; one walk through the document.
  std::vector<std::vector<HtmlNode>> elements(std::initializer_list<std::string_view> tagNames) const;

  // Takes node (an element, text or comment) and everything inside it out of the document.
  void remove(HtmlNode node);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm

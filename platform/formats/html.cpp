/*
 * Wraps Gumbo's parse tree for reading, re-serialising and pruning HTML. HtmlDocument copies the
 * text, parses it into an arena and owns both; an HtmlNode is just a pointer into that tree, so
 * handles and the string views they return depend on the document staying alive. Searches and text
 * collection go through preorder, which keeps its own stack, while outerHtml uses walk, which also
 * reports where elements end by climbing parent links. remove changes the tree in place and keeps
 * right the sibling positions that walk and nextSibling rely on.
 */
#include "platform/formats/html.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/formats/html_escape.h"

namespace qm {

namespace {

GumboNode* asGumbo(void* node) { return static_cast<GumboNode*>(node); }

// Gumbo keeps a node's data in a union, and these types are the ones using its document or element
// member. The other types use v.text, so the type has to be known before either is read.
bool hasChildVector(const GumboNode* node) {
  return node->type == GUMBO_NODE_DOCUMENT || node->type == GUMBO_NODE_ELEMENT ||
         node->type == GUMBO_NODE_TEMPLATE;
}

GumboVector* childrenOf(GumboNode* node) {
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) return &node->v.element.children;
  return nullptr;
}

GumboNode* childAt(GumboNode* node, std::size_t index) {
  GumboVector* children = childrenOf(node);
  if (children == nullptr || index >= children->length) return nullptr;
  return static_cast<GumboNode*>(children->data[index]);
}

// Relies on index_within_parent matching the real position, which remove keeps up. An offset past
// either end gives null.
GumboNode* siblingAt(GumboNode* node, std::ptrdiff_t offset) {
  if (node->parent == nullptr) return nullptr;
  const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(node->index_within_parent) + offset;
  if (index < 0) return nullptr;
  return childAt(node->parent, static_cast<std::size_t>(index));
}

// Calls enter for every node below top in document order, and leave for each element once
// its content has been visited.
template <typename Enter, typename Leave>
void walk(GumboNode* top, Enter enter, Leave leave) {
  // Uses parent links instead of recursion, so deep nesting costs no stack. top itself is neither
  // entered nor left. For a top holding a p with the text "a" and a br, the calls are enter p,
  // enter "a", enter br, leave br, leave p.
  GumboNode* current = childAt(top, 0);
  while (current != nullptr) {
    enter(current);
    if (GumboNode* first = childAt(current, 0)) {
      current = first;
      continue;
    }
    if (hasChildVector(current)) leave(current);
    // Climbs until an ancestor has a next sibling, leaving each one it finishes. Stopping at top
    // keeps the walk from going on to top's own siblings.
    while (current != top) {
      if (GumboNode* next = siblingAt(current, 1)) {
        current = next;
        break;
      }
      current = current->parent;
      if (current != top) leave(current);
    }
    if (current == top) current = nullptr;
  }
}

// Calls visit for every node below top in document order, without climbing through parents;
// visit must not change the tree.
template <typename Visit>
void preorder(GumboNode* top, Visit visit) {
  struct Frame {
    GumboVector* children;
    unsigned next;
  };
  std::vector<Frame> stack;
  stack.reserve(64);
  if (GumboVector* children = childrenOf(top)) stack.push_back({children, 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.children->length) {
      stack.pop_back();
      continue;
    }
    auto* node = static_cast<GumboNode*>(frame.children->data[frame.next++]);
    visit(node);
    GumboVector* children = childrenOf(node);
    // frame may dangle after this push, as the stack can reallocate, so it must not be used past
    // this point.
    if (children != nullptr && children->length > 0) stack.push_back({children, 0});
  }
}

bool isTextLike(const GumboNode* node) {
  return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
         node->type == GUMBO_NODE_CDATA;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names Gumbo doesn't know have to be taken from the source text: gumbo_tag_from_original_text
// narrows the local copy from the whole tag to its name, so a tag written My-Tag with attributes
// gives my-tag. An element with no source text gives an empty name.
std::string elementName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  std::string name(piece.data == nullptr ? "" : std::string(piece.data, piece.length));
  std::transform(name.begin(), name.end(), name.begin(), lowerAscii);
  return name;
}

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Calls visit(name) for each class name in a class attribute's value, split at ASCII white
// space, until visit returns false.
template <typename Visit>
void forEachClass(std::string_view value, Visit visit) {
  std::size_t start = 0;
  while (start < value.size()) {
    while (start < value.size() && isHtmlSpace(value[start])) ++start;
    std::size_t end = start;
    while (end < value.size() && !isHtmlSpace(value[end])) ++end;
    if (end > start && !visit(value.substr(start, end - start))) return;
    start = end;
  }
}

// appendStartTag and appendEndTag both consult this list, so an element closed with a slash gets
// no end tag.
constexpr std::array<std::string_view, 18> kVoidElements{
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
// The parser doesn't decode entities inside these, so escaping their text on output would change
// it.
constexpr std::array<std::string_view, 7> kRawTextElements{"script",  "style",    "xmp",      "iframe",
                                                           "noembed", "noframes", "plaintext"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void appendStartTag(std::string& out, const GumboNode* node, const std::string& name) {
  out += '<';
  out += name;
  const GumboVector& attributes = node->v.element.attributes;
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
    out += ' ';
    out += attribute->name;
    out += "=\"";
    appendHtmlEscaped(out, attribute->value, true);
    out += '"';
  }
  out += among(kVoidElements, name) ? "/>" : ">";
}

void appendEndTag(std::string& out, const std::string& name) {
  if (among(kVoidElements, name)) return;
  out += "</";
  out += name;
  out += '>';
}

void appendLeaf(std::string& out, const GumboNode* node) {
  const char* text = node->v.text.text;
  switch (node->type) {
    case GUMBO_NODE_COMMENT:
      out += "<!--";
      out += text;
      out += "-->";
      break;
    case GUMBO_NODE_CDATA:
      out += "<![CDATA[";
      out += text;
      out += "]]>";
      break;
    // Text and white space nodes. A node taken out of the tree has no parent, so it is escaped
    // even if it came from a script.
    default: {
      const GumboNode* parent = node->parent;
      const bool raw = parent != nullptr && parent->type == GUMBO_NODE_ELEMENT &&
                       among(kRawTextElements, elementName(parent->v.element));
      if (raw)
        out += text;
      else
        appendHtmlEscaped(out, text, false);
    }
  }
}

}  // namespace

// ---- HtmlNode -------------------------------------------------------------------------------

HtmlNodeKind HtmlNode::kind() const {
  switch (asGumbo(node_)->type) {
    case GUMBO_NODE_DOCUMENT:
      return HtmlNodeKind::Document;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      return HtmlNodeKind::Element;
    case GUMBO_NODE_COMMENT:
      return HtmlNodeKind::Comment;
    case GUMBO_NODE_CDATA:
      return HtmlNodeKind::CData;
    default:
      return HtmlNodeKind::Text;
  }
}

std::string HtmlNode::tagName() const {
  if (!isElement()) return {};
  return elementName(asGumbo(node_)->v.element);
}

bool HtmlNode::hasTag(std::string_view name) const {
  if (!isElement()) return false;
  const GumboElement& element = asGumbo(node_)->v.element;
  if (element.tag != GUMBO_TAG_UNKNOWN) return name == gumbo_normalized_tagname(element.tag);
  return name == elementName(element);
}

std::optional<std::string_view> HtmlNode::attribute(std::string_view name) const {
  if (!isElement()) return std::nullopt;
  const GumboVector& attributes = asGumbo(node_)->v.element.attributes;
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
    // The view points at the tree's memory and lasts as long as the document. An attribute present
    // without a value gives an empty view, not nullopt.
    if (name == attribute->name) return std::string_view(attribute->value);
  }
  return std::nullopt;
}

std::vector<std::string_view> HtmlNode::classes() const {
  std::vector<std::string_view> names;
  if (const std::optional<std::string_view> value = attribute("class")) {
    forEachClass(*value, [&](std::string_view name) {
      names.push_back(name);
      return true;
    });
  }
  return names;
}

bool HtmlNode::hasClass(std::string_view name) const {
  const std::optional<std::string_view> value = attribute("class");
  if (!value) return false;
  bool found = false;
  forEachClass(*value, [&](std::string_view each) {
    // Whole names are compared, case included, and returning false ends the split at the first
    // match.
    found = each == name;
    return !found;
  });
  return found;
}

std::string_view HtmlNode::value() const {
  const GumboNode* node = asGumbo(node_);
  if (hasChildVector(node)) return {};
  return node->v.text.text;
}

std::string HtmlNode::text() const {
  GumboNode* node = asGumbo(node_);
  // preorder leaves out its starting node, so a text node needs its own answer. A comment has no
  // children and gives an empty string.
  if (isTextLike(node)) return node->v.text.text;
  std::string out;
  preorder(node, [&](GumboNode* inner) {
    if (isTextLike(inner)) out += inner->v.text.text;
  });
  return out;
}

std::size_t HtmlNode::textSize() const {
  GumboNode* node = asGumbo(node_);
  if (isTextLike(node)) return std::char_traits<char>::length(node->v.text.text);
  std::size_t size = 0;
  preorder(node, [&](GumboNode* inner) {
    if (isTextLike(inner)) size += std::char_traits<char>::length(inner->v.text.text);
  });
  return size;
}

std::string HtmlNode::outerHtml() const {
  GumboNode* node = asGumbo(node_);
  std::string out;
  if (!hasChildVector(node)) {
    appendLeaf(out, node);
    return out;
  }
  // The document node has no tags of its own. For an element they are added here, as walk doesn't
  // report its starting node. Gumbo keeps the doctype outside the child list, so it is not
  // written.
  const bool element = node->type != GUMBO_NODE_DOCUMENT;
  if (element) appendStartTag(out, node, elementName(node->v.element));
  walk(
      node,
      [&](GumboNode* inner) {
        if (hasChildVector(inner))
          appendStartTag(out, inner, elementName(inner->v.element));
        else
          appendLeaf(out, inner);
      },
      [&](GumboNode* inner) { appendEndTag(out, elementName(inner->v.element)); });
  if (element) appendEndTag(out, elementName(node->v.element));
  return out;
}

HtmlNode HtmlNode::parent() const { return HtmlNode(asGumbo(node_)->parent); }
HtmlNode HtmlNode::nextSibling() const { return HtmlNode(siblingAt(asGumbo(node_), 1)); }

std::vector<HtmlNode> HtmlNode::children() const {
  std::vector<HtmlNode> out;
  if (GumboVector* children = childrenOf(asGumbo(node_))) {
    out.reserve(children->length);
    for (unsigned i = 0; i < children->length; ++i) out.push_back(HtmlNode(children->data[i]));
  }
  return out;
}

std::vector<HtmlNode> HtmlNode::descendants() const {
  std::vector<HtmlNode> out;
  // The handles are collected first, so a caller may remove nodes while going through the list,
  // though nodes inside a removed one still turn up.
  preorder(asGumbo(node_), [&](GumboNode* node) { out.push_back(HtmlNode(node)); });
  return out;
}

// ---- HtmlDocument ---------------------------------------------------------------------------

namespace {

// Gumbo allocates the whole tree from the document's arena: about a fifth more memory than
// malloc would hold (what Gumbo frees while parsing is not reused), in exchange for no
// per-node malloc and free, and a tree released at once with the arena.
void* allocate(void* userdata, size_t size) {
  auto* arena = static_cast<std::pmr::monotonic_buffer_resource*>(userdata);
  // Aligned for the strictest ordinary type, as malloc would, because Gumbo asks only for a size.
  return arena->allocate(size == 0 ? 1 : size, alignof(std::max_align_t));
}
void deallocate(void*, void*) {}

// Gumbo's tree of html in arena.
GumboOutput* parseInto(std::pmr::monotonic_buffer_resource& arena, std::string_view html) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = allocate;
  options.deallocator = deallocate;
  options.userdata = &arena;
  options.max_errors = 0;  // only the tree is used: don't record the page's parse errors
  return gumbo_parse_with_options(&options, html.data(), html.size());
}

}  // namespace

// The tree points into the text it was parsed from (unknown tag names, original attribute
// text), so the document keeps its own copy of that text.
struct HtmlDocument::Impl {
  // The first block is asked for at four times the text and at least 64 KiB: 1,000 bytes of HTML
  // give 65,536, 100,000 give 400,000. The arena grows beyond that when needed.
  explicit Impl(std::string_view html)
      : input(html), arena(std::max<std::size_t>(html.size() * 4, 1 << 16)) {}
  std::string input;
  std::pmr::monotonic_buffer_resource arena;
  GumboOutput* output = nullptr;
};

HtmlDocument::HtmlDocument(std::string_view html) : impl_(std::make_unique<Impl>(html)) {
  // Parses the copy in Impl, not the caller's html, because the tree keeps pointers into the text.
  // Impl stays at one heap address, so moving the document leaves the tree and its handles valid.
  impl_->output = parseInto(impl_->arena, impl_->input);
}

// Defined where Impl is complete, which unique_ptr needs to delete it. A moved-from document has
// no Impl, so its query methods must not be called.
HtmlDocument::~HtmlDocument() = default;
HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;

HtmlNode HtmlDocument::root() const { return HtmlNode(impl_->output->document); }

std::vector<HtmlNode> HtmlDocument::nodes() const { return root().descendants(); }

std::vector<HtmlNode> HtmlDocument::elements(std::string_view tagName) const {
  return std::move(elements({tagName}).front());
}

std::vector<std::vector<HtmlNode>> HtmlDocument::elements(
    std::initializer_list<std::string_view> tagNames) const {
  const std::vector<std::string_view> names(tagNames);
  std::vector<GumboTag> known;
  for (std::string_view name : names)
    known.push_back(gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size())));
  std::vector<std::vector<HtmlNode>> found(names.size());
  preorder(impl_->output->document, [&](GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    // There is no early exit on a match, so a name given twice gets its full list both times.
    // Names without a Gumbo tag number are compared as text through hasTag.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool match =
          known[i] != GUMBO_TAG_UNKNOWN ? node->v.element.tag == known[i] : HtmlNode(node).hasTag(names[i]);
      if (match) found[i].push_back(HtmlNode(node));
    }
  });
  return found;
}

void HtmlDocument::remove(HtmlNode node) {
  GumboNode* target = asGumbo(node.node_);
  GumboNode* parent = target->parent;
  if (parent == nullptr) return;
  GumboVector* siblings = childrenOf(parent);
  const std::size_t index = target->index_within_parent;
  // Closes the gap and renumbers: taking b out of a, b, c moves c to slot 1 with index 1, and the
  // length drops to 2. A stale index would send siblingAt to the wrong node.
  for (std::size_t i = index + 1; i < siblings->length; ++i) {
    GumboNode* later = static_cast<GumboNode*>(siblings->data[i]);
    siblings->data[i - 1] = later;
    later->index_within_parent = i - 1;
  }
  --siblings->length;
  // Cuts the upward link only. The node's own subtree and its memory stay, so existing handles can
  // still be read, and a second remove does nothing.
  target->parent = nullptr;
}

}  // namespace qm

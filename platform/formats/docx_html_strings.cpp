#include "platform/formats/docx_html.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/formats/docx_package.h"
#include "platform/formats/docx_sinks.h"
#include "platform/formats/symbol_font.h"
#include "platform/formats/xml_root_children.h"
#include "platform/text/utf8.h"

namespace qm {
namespace {

// Real documents nest a few dozen levels at most (tables in tables); the cap keeps the
// recursive walk's stack small on hostile input.
constexpr int kMaxDepth = 512;

constexpr const char* kStyle =
    "body{font-family:sans-serif}p{margin:0 0 .5em}table{border-collapse:collapse}"
    "td{border:1px solid #999;padding:2px 4px;vertical-align:top}"
    ".footnotes,.endnotes{border-top:1px solid #999;margin-top:1em;font-size:smaller}";

// Element and attribute names without their namespace prefix (up to the first colon):
// producers may bind the WordprocessingML namespace to any prefix. One pass over the name, as
// the walk asks for the names of nearly every node.
std::string_view localName(const char* name) {
  const char* local = name;
  const char* end = name;
  bool prefixed = false;
  for (; *end != '\0'; ++end) {
    if (*end == ':' && !prefixed) {
      local = end + 1;
      prefixed = true;
    }
  }
  return {local, static_cast<std::size_t>(end - local)};
}

std::string_view localName(pugi::xml_node node) { return localName(node.name()); }

// Whether node is an element, and then its local name in name. Only elements have names among
// the nodes that the parse options put below the root (text and CDATA; no comments,
// processing instructions or declarations), so this asks the tree for the name alone.
bool isElement(pugi::xml_node node, std::string_view& name) {
  const char* full = node.name();
  if (*full == '\0') return false;
  name = localName(full);
  return true;
}

// Calls visit(child, its local name) for each element among node's children, in order.
template <typename Visit>
void forEachElement(pugi::xml_node node, const Visit& visit) {
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    std::string_view name;
    if (isElement(item, name)) visit(item, name);
  }
}

std::string_view attribute(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute item = node.first_attribute(); item; item = item.next_attribute()) {
    if (localName(item.name()) == name) return item.value();
  }
  return {};
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    if (localName(item) == name) return item;
  }
  return {};
}

// A toggle property (w:b, w:i): on when present, unless its value says off.
bool isOn(pugi::xml_node toggle) {
  if (!toggle) return false;
  const std::string_view value = attribute(toggle, "val");
  return value != "0" && value != "false" && value != "off";
}

constexpr unsigned kPartParseOptions =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;

// One XML part parsed in place: the bytes live as long as the tree that points into them.
struct XmlPart {
  std::string bytes;
  pugi::xml_document document;
};

// Parses a part, refusing malformed XML and any document type declaration: OOXML parts never
// carry one, and entities are never expanded (pugixml leaves unknown references as text).
std::unique_ptr<XmlPart> parsePart(const DocxPackage& package, const std::string& name, std::string bytes) {
  const std::string& path = package.path();
  auto part = std::make_unique<XmlPart>();
  part->bytes = std::move(bytes);
  const pugi::xml_parse_result result =
      part->document.load_buffer_inplace(part->bytes.data(), part->bytes.size(), kPartParseOptions);
  if (!result) {
    refuseDocument(path, name + " is not well-formed XML (" + result.description() + " at byte " +
                             std::to_string(result.offset) + ")");
  }
  for (pugi::xml_node node = part->document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) refuseDocument(path, name + " declares a DTD");
  }
  return part;
}

std::unique_ptr<XmlPart> readPart(DocxPackage& package, const std::string& name) {
  std::optional<std::string> bytes = package.read(name);
  if (!bytes) return nullptr;
  return parsePart(package, name, std::move(*bytes));
}

// The folder part of a part name, with its trailing "/" ("word/" for "word/document.xml").
std::string folderOf(const std::string& partName) {
  const std::size_t slash = partName.rfind('/');
  return slash == std::string::npos ? std::string() : partName.substr(0, slash + 1);
}

// A relationship target resolved against the folder of its source part, "." and ".." applied.
std::string resolveTarget(const std::string& sourcePart, std::string_view target) {
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

struct Relationship {
  std::string type;  // the last segment of the type URI: "styles", "hyperlink", ...
  std::string target;
  bool external = false;
};

using Relationships = std::unordered_map<std::string, Relationship>;

Relationships readRelationships(DocxPackage& package, const std::string& sourcePart) {
  const std::string folder = folderOf(sourcePart);
  const std::string name = folder + "_rels/" + sourcePart.substr(folder.size()) + ".rels";
  Relationships relationships;
  const std::unique_ptr<XmlPart> part = readPart(package, name);
  if (!part) return relationships;
  for (pugi::xml_node item : part->document.document_element().children()) {
    if (localName(item) != "Relationship") continue;
    const std::string_view type = attribute(item, "Type");
    Relationship relationship;
    relationship.type = std::string(type.substr(type.rfind('/') + 1));
    relationship.target = std::string(attribute(item, "Target"));
    relationship.external = attribute(item, "TargetMode") == "External";
    relationships.emplace(std::string(attribute(item, "Id")), std::move(relationship));
  }
  return relationships;
}

// The part that a relationship of this type points to, "" when there is none.
std::string relatedPart(const Relationships& relationships, const std::string& sourcePart,
                        std::string_view type) {
  for (const auto& [id, relationship] : relationships) {
    if (relationship.type == type && !relationship.external)
      return resolveTarget(sourcePart, relationship.target);
  }
  return {};
}

struct ParagraphStyle {
  int headingLevel = 0;  // 1..6, 0 for none
  std::string numId;     // numbering that the style itself applies
  int numLevel = 0;
};

// "heading 3" (a style name, any case) or "Heading3" (a style id) gives 3; 7..9 count as 6.
int headingLevelOf(std::string_view name) {
  std::string lower;
  for (char c : name) {
    if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower.size() != 8 || lower.compare(0, 7, "heading") != 0) return 0;
  const char digit = lower[7];
  return digit >= '1' && digit <= '9' ? std::min(digit - '0', 6) : 0;
}

int levelOf(std::string_view value) {
  const int level = value.size() == 1 && value[0] >= '0' && value[0] <= '8' ? value[0] - '0' : 0;
  return level;
}

using Styles = std::unordered_map<std::string, ParagraphStyle>;

// Adds style to styles when it is a paragraph style whose id is not there yet.
void addParagraphStyle(Styles& styles, pugi::xml_node style) {
  if (localName(style) != "style" || attribute(style, "type") != "paragraph") return;
  ParagraphStyle info;
  info.headingLevel = headingLevelOf(attribute(child(style, "name"), "val"));
  if (info.headingLevel == 0) info.headingLevel = headingLevelOf(attribute(style, "styleId"));
  const pugi::xml_node numPr = child(child(style, "pPr"), "numPr");
  info.numId = std::string(attribute(child(numPr, "numId"), "val"));
  info.numLevel = levelOf(attribute(child(numPr, "ilvl"), "val"));
  styles.emplace(std::string(attribute(style, "styleId")), std::move(info));
}

// The paragraph styles of a plain styles part, each parsed alone: most of a part is latent
// and table styles that the walk never asks for. nullopt when the part is not plain enough
// for that (see rootChildrenWith) and must be parsed whole.
std::optional<Styles> plainParagraphStyles(const std::string& bytes) {
  const std::optional<std::vector<std::string_view>> found =
      rootChildrenWith(bytes, "style", "type", "paragraph");
  if (!found) return std::nullopt;
  Styles styles;
  for (const std::string_view element : *found) {
    pugi::xml_document style;
    if (!style.load_buffer(element.data(), element.size(), kPartParseOptions)) return std::nullopt;
    addParagraphStyle(styles, style.document_element());
  }
  return styles;
}

Styles readStyles(DocxPackage& package, const std::string& partName) {
  if (partName.empty()) return {};
  std::optional<std::string> bytes = package.read(partName);
  if (!bytes) return {};
  if (std::optional<Styles> plain = plainParagraphStyles(*bytes)) return std::move(*plain);
  Styles styles;
  const std::unique_ptr<XmlPart> part = parsePart(package, partName, std::move(*bytes));
  for (pugi::xml_node style : part->document.document_element().children()) addParagraphStyle(styles, style);
  return styles;
}

// For each numbering id, whether each of its nine levels counts (ol) rather than bullets (ul).
using Numbering = std::unordered_map<std::string, std::vector<bool>>;

Numbering readNumbering(DocxPackage& package, const std::string& partName) {
  Numbering numbering;
  if (partName.empty()) return numbering;
  const std::unique_ptr<XmlPart> part = readPart(package, partName);
  if (!part) return numbering;
  std::unordered_map<std::string, std::vector<bool>> abstracts;
  const pugi::xml_node root = part->document.document_element();
  for (pugi::xml_node item : root.children()) {
    if (localName(item) != "abstractNum") continue;
    std::vector<bool> ordered(9, false);
    for (pugi::xml_node level : item.children()) {
      if (localName(level) != "lvl") continue;
      const std::string_view format = attribute(child(level, "numFmt"), "val");
      ordered[static_cast<std::size_t>(levelOf(attribute(level, "ilvl")))] =
          !format.empty() && format != "bullet" && format != "none";
    }
    abstracts[std::string(attribute(item, "abstractNumId"))] = std::move(ordered);
  }
  for (pugi::xml_node item : root.children()) {
    if (localName(item) != "num") continue;
    const auto found = abstracts.find(std::string(attribute(child(item, "abstractNumId"), "val")));
    if (found != abstracts.end()) numbering[std::string(attribute(item, "numId"))] = found->second;
  }
  return numbering;
}

// Namespaces whose elements the walk reads: an mc:Choice that requires only these is taken.
bool isUnderstood(std::string_view uri) {
  static constexpr std::string_view kUnderstood[] = {
      "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
      "http://schemas.openxmlformats.org/officeDocument/2006/math",
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
      "http://schemas.openxmlformats.org/drawingml/2006/main",
      "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
      "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
      "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
      "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
      "urn:schemas-microsoft-com:vml",
      "urn:schemas-microsoft-com:office:office",
  };
  return std::find(std::begin(kUnderstood), std::end(kUnderstood), uri) != std::end(kUnderstood);
}

// The namespace that prefix stands for at node, "" when no declaration in scope binds it.
std::string_view namespaceOf(pugi::xml_node node, std::string_view prefix) {
  const std::string declaration = "xmlns:" + std::string(prefix);
  for (; node; node = node.parent()) {
    if (const pugi::xml_attribute bound = node.attribute(declaration.c_str())) return bound.value();
  }
  return {};
}

// Whether every prefix in a Choice's Requires (space-separated) names an understood namespace.
bool isUnderstoodChoice(pugi::xml_node choice) {
  const std::string_view required = attribute(choice, "Requires");
  std::size_t start = 0;
  bool any = false;
  while (start < required.size()) {
    const std::size_t end = std::min(required.find(' ', start), required.size());
    if (end > start) {
      if (!isUnderstood(namespaceOf(choice, required.substr(start, end - start)))) return false;
      any = true;
    }
    start = end + 1;
  }
  return any;
}

// The branch of an mc:AlternateContent to read: the first Choice whose required namespaces the
// walk understands, else the Fallback (a null node when there is neither): never two branches.
pugi::xml_node chosenAlternative(pugi::xml_node alternate) {
  for (pugi::xml_node item = alternate.first_child(); item; item = item.next_sibling()) {
    if (item.type() == pugi::node_element && localName(item) == "Choice" && isUnderstoodChoice(item))
      return item;
  }
  return child(alternate, "Fallback");
}

// Elements whose content is never text of the document: properties, deleted or moved-away
// text, field instructions, ruby readings.
bool isSkipped(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {
      "pPr",      "rPr", "sectPr",   "tblPr",     "tblGrid", "trPr",         "tcPr", "sdtPr",
      "sdtEndPr", "del", "moveFrom", "instrText", "delText", "delInstrText", "rt",   "fldData"};
  if (name.size() < 2) return false;  // r, t, p: the most frequent names, never skipped
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

// The first child element of node with each of the (distinct) names, found in one pass.
template <std::size_t N>
std::array<pugi::xml_node, N> firstChildren(pugi::xml_node node,
                                            const std::array<std::string_view, N>& names) {
  std::array<pugi::xml_node, N> found{};
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    const std::string_view name = localName(item);
    for (std::size_t k = 0; k < N; ++k) {
      if (name == names[k]) {
        if (!found[k]) found[k] = item;
        break;
      }
    }
  }
  return found;
}

// The properties of a paragraph that the walk reads: the first of each kind in its first
// w:pPr.
struct ParagraphProperties {
  pugi::xml_node style;      // w:pStyle
  pugi::xml_node numbering;  // w:numPr
  pugi::xml_node frame;      // w:framePr

  explicit ParagraphProperties(pugi::xml_node paragraph) {
    const auto found = firstChildren<3>(child(paragraph, "pPr"), {"pStyle", "numPr", "framePr"});
    style = found[0];
    numbering = found[1];
    frame = found[2];
  }

  // A paragraph that holds a drop cap: the first letter(s) of the paragraph after it.
  bool isDropCap() const {
    const std::string_view type = attribute(frame, "dropCap");
    return !type.empty() && type != "none";
  }
};

// The symbol font that a run's w:rFonts gives it, None for any other.
SymbolFont symbolFontOf(pugi::xml_node fonts) {
  if (!fonts) return SymbolFont::None;
  for (const std::string_view slot : {"ascii", "hAnsi"}) {
    const std::string_view name = attribute(fonts, slot);
    if (!name.empty()) return symbolFontNamed(name);
  }
  return SymbolFont::None;
}

// text with each private-use code of a symbol font (U+F020-U+F0FF) replaced by its Unicode.
std::string mapSymbolText(std::string_view text, SymbolFont font) {
  std::string mapped;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> code = nextUtf8(text, i);
    if (code && *code >= 0xF000 && *code <= 0xF0FF) {
      appendUtf8(mapped, symbolFontToUnicode(font, *code));
    } else {
      mapped.append(text.substr(start, i - start));
    }
  }
  return mapped;
}

// Lower-case roman numerals, which number endnotes apart from footnotes (as Word does by
// default).
std::string roman(int number) {
  static constexpr std::pair<int, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, digits] : kDigits) {
    for (; number >= value; number -= value) out += digits;
  }
  return out;
}

// How a note is named where it is referenced and where its text begins: footnotes 1, 2, 3...,
// endnotes i, ii, iii..., each in the order of first reference.
std::string noteMark(bool footnote, int number) {
  return "[" + (footnote ? std::to_string(number) : roman(number)) + "]";
}

// Walks one part's tree once and writes its HTML, or the strings of that HTML, to a sink.
template <typename Sink>
class Converter {
 public:
  Converter(const std::string& path, const Styles& styles, const Numbering& numbering, Sink& sink)
      : path_(path), styles_(styles), numbering_(numbering), sink_(sink) {}

  void body(pugi::xml_node document, const Relationships& relationships) {
    relationships_ = &relationships;
    endFields();
    container(child(document, "body"), 1);
  }

  // Appends the notes referenced so far (footnotes or endnotes, by kind) in reference order.
  void notes(pugi::xml_node root, const Relationships& relationships, bool footnotes) {
    relationships_ = &relationships;
    const std::vector<std::string>& order = footnotes ? footnoteOrder_ : endnoteOrder_;
    std::unordered_map<std::string_view, pugi::xml_node> byId;
    for (pugi::xml_node note : root.children()) {
      if (note.type() == pugi::node_element) byId.emplace(attribute(note, "id"), note);
    }
    sink_.markup(footnotes ? "<div class=\"footnotes\">" : "<div class=\"endnotes\">");
    sink_.text("\n");
    inNote_ = true;
    noteIsFootnote_ = footnotes;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto found = byId.find(order[i]);
      if (found == byId.end()) continue;
      noteNumber_ = static_cast<int>(i + 1);
      endFields();
      container(found->second, 1);
    }
    inNote_ = false;
    endBlock("</div>");
  }

  bool hasFootnotes() const { return !footnoteOrder_.empty(); }
  bool hasEndnotes() const { return !endnoteOrder_.empty(); }

 private:
  void checkDepth(int depth) const {
    if (depth > kMaxDepth)
      refuseDocument(path_, "its elements nest more than " + std::to_string(kMaxDepth) + " deep");
  }

  // An end tag and the line feed that follows every block.
  void endBlock(std::string_view tag) {
    sink_.markup(tag);
    sink_.text("\n");
  }

  // Block content that ends here: lists opened inside are closed at its end.
  void container(pugi::xml_node node, int depth) {
    blocks(node, depth);
    closeLists();
  }

  void blocks(pugi::xml_node node, int depth) {
    checkDepth(depth);
    pugi::xml_node dropCap;  // held back for the paragraph after it
    forEachElement(node, [&](pugi::xml_node item, std::string_view name) {
      if (isSkipped(name)) return;
      if (name == "p") {
        const ParagraphProperties properties(item);
        if (!dropCap && properties.isDropCap()) {
          dropCap = item;
        } else {
          paragraph(item, properties, depth + 1, dropCap);
          dropCap = {};
        }
        return;
      }
      if (dropCap && item.first_child()) {  // empty marks (bookmarks) don't part them
        paragraph(dropCap, ParagraphProperties(dropCap), depth + 1);
        dropCap = {};
      }
      if (name == "tbl") {
        closeLists();
        table(item, depth + 1);
      } else if (name == "AlternateContent") {
        blocks(chosenAlternative(item), depth + 1);
      } else {
        blocks(item, depth + 1);  // sdt, sdtContent, customXml, ins, moveTo...
      }
    });
    if (dropCap) paragraph(dropCap, ParagraphProperties(dropCap), depth + 1);
  }

  void table(pugi::xml_node table, int depth) {
    sink_.markup("<table>");
    forEach(table, "tr", depth + 1, [&](pugi::xml_node row, int rowDepth) {
      sink_.markup("<tr>");
      forEach(row, "tc", rowDepth + 1, [&](pugi::xml_node cell, int cellDepth) {
        const std::string_view span = attribute(child(child(cell, "tcPr"), "gridSpan"), "val");
        if (span.empty() || span == "1") {
          sink_.markup("<td>");
        } else {
          sink_.markup("<td colspan=\"");
          sink_.attributeValue(span);
          sink_.markup("\">");
        }
        container(cell, cellDepth + 1);
        endBlock("</td>");
      });
      endBlock("</tr>");
    });
    endBlock("</table>");
  }

  // Calls visit on each element named name below node, looking through wrappers (sdt,
  // customXml) but not into a match.
  template <typename Visit>
  void forEach(pugi::xml_node node, std::string_view name, int depth, const Visit& visit) {
    checkDepth(depth);
    forEachElement(node, [&](pugi::xml_node item, std::string_view itemName) {
      if (itemName == name) {
        visit(item, depth + 1);
      } else if (!isSkipped(itemName)) {
        forEach(item, name, depth + 1, visit);
      }
    });
  }

  // A paragraph as its own block; a drop cap's letters, when given, open it.
  void paragraph(pugi::xml_node paragraph, const ParagraphProperties& properties, int depth,
                 pugi::xml_node dropCap = {}) {
    const std::string_view styleId = attribute(properties.style, "val");
    const auto style = styles_.find(std::string(styleId));
    int heading = 0;
    std::string_view numId;
    int numLevel = 0;
    if (style != styles_.end()) {
      heading = style->second.headingLevel;
      numId = style->second.numId;
      numLevel = style->second.numLevel;
    } else {
      heading = headingLevelOf(styleId);
    }
    if (const pugi::xml_node numPr = properties.numbering) {
      if (const pugi::xml_node id = child(numPr, "numId")) numId = attribute(id, "val");
      if (const pugi::xml_node level = child(numPr, "ilvl")) numLevel = levelOf(attribute(level, "val"));
    }
    const bool listItem = heading == 0 && !numId.empty() && numId != "0";

    if (listItem) {
      openListsTo(numLevel, isOrdered(numId, numLevel));
      sink_.markup("<li>");
      if (dropCap) inlines(dropCap, depth);
      inlines(paragraph, depth);
      endBlock("</li>");
      return;
    }
    closeLists();
    const std::string tag = heading > 0 ? "h" + std::to_string(heading) : "p";
    sink_.markup("<" + tag + ">");
    if (dropCap) inlines(dropCap, depth);
    inlines(paragraph, depth);
    endBlock("</" + tag + ">");
  }

  bool isOrdered(std::string_view numId, int level) const {
    const auto found = numbering_.find(std::string(numId));
    return found != numbering_.end() && found->second[static_cast<std::size_t>(level)];
  }

  void openListsTo(int level, bool ordered) {
    const std::size_t depth = static_cast<std::size_t>(level) + 1;
    while (lists_.size() > depth || (lists_.size() == depth && lists_.back() != ordered)) closeList();
    while (lists_.size() < depth) {
      lists_.push_back(ordered);
      sink_.markup(ordered ? "<ol>" : "<ul>");
    }
  }

  void closeList() {
    endBlock(lists_.back() ? "</ol>" : "</ul>");
    lists_.pop_back();
  }

  void closeLists() {
    while (!lists_.empty()) closeList();
  }

  void inlines(pugi::xml_node node, int depth) {
    checkDepth(depth);
    forEachElement(node, [&](pugi::xml_node item, std::string_view name) {
      if (name == "r") {
        run(item, depth + 1);
      } else if (name == "hyperlink") {
        hyperlink(item, depth + 1);
      } else if (name == "AlternateContent") {
        inlines(chosenAlternative(item), depth + 1);
      } else if (!isSkipped(name)) {
        inlines(item, depth + 1);  // fldSimple, ins, moveTo, smartTag, sdt, math...
      }
    });
  }

  void hyperlink(pugi::xml_node link, int depth) {
    std::string href;
    const auto found = relationships_->find(std::string(attribute(link, "id")));
    if (found != relationships_->end()) href = found->second.target;
    const std::string_view anchor = attribute(link, "anchor");
    if (!anchor.empty()) href += "#" + std::string(anchor);
    if (href.empty()) {
      inlines(link, depth);
      return;
    }
    sink_.markup("<a href=\"");
    sink_.attributeValue(href);
    sink_.markup("\">");
    inlines(link, depth);
    sink_.markup("</a>");
  }

  bool showing() const { return fieldsInInstructions_ == 0; }

  // A field left open ends with its part (or note): it never hides the text of the next one.
  void endFields() {
    fields_.clear();
    fieldsInInstructions_ = 0;
  }

  // A run: its toggles and font come from one pass over its first w:rPr.
  void run(pugi::xml_node run, int depth) {
    checkDepth(depth);
    const auto [boldToggle, italicToggle, fonts] = firstChildren<3>(child(run, "rPr"), {"b", "i", "rFonts"});
    const bool bold = isOn(boldToggle);
    const bool italic = isOn(italicToggle);
    const SymbolFont font = symbolFontOf(fonts);
    const typename Sink::Mark mark = sink_.mark();
    if (bold) sink_.markup("<strong>");
    if (italic) sink_.markup("<em>");
    const typename Sink::Mark contentStart = sink_.mark();
    runContent(run, font, depth);
    if (!sink_.written(contentStart)) {
      sink_.rewind(mark);  // nothing inside: no empty formatting elements
      return;
    }
    if (italic) sink_.markup("</em>");
    if (bold) sink_.markup("</strong>");
  }

  // The content of a run (or of the branch of an mc:AlternateContent inside one): text, tabs,
  // breaks, symbols, note references and the text boxes of drawings.
  void runContent(pugi::xml_node node, SymbolFont font, int depth) {
    checkDepth(depth);
    forEachElement(node, [&](pugi::xml_node item, std::string_view name) {
      if (name == "fldChar") {
        fieldChar(attribute(item, "fldCharType"));
      } else if (!showing() || isSkipped(name)) {
        return;
      } else if (name == "t") {
        const std::string_view text = item.text().get();
        if (font == SymbolFont::None) {
          sink_.text(text);
        } else {
          sink_.text(mapSymbolText(text, font));
        }
      } else if (name == "tab" || name == "ptab") {
        sink_.text("\t");
      } else if (name == "br" || name == "cr") {
        sink_.markup("<br>");
        sink_.text("\n");
      } else if (name == "noBreakHyphen") {
        sink_.text("-");
      } else if (name == "sym") {
        symbol(item);
      } else if (name == "footnoteReference" || name == "endnoteReference") {
        noteReference(item, name == "footnoteReference");
      } else if ((name == "footnoteRef" || name == "endnoteRef") && inNote_) {
        sink_.text(noteMark(noteIsFootnote_, noteNumber_));
      } else if (name == "AlternateContent") {
        runContent(chosenAlternative(item), font, depth + 1);
      } else if (name == "drawing" || name == "pict" || name == "object") {
        textBoxes(item, depth + 1);
      }
    });
  }

  // Complex fields: only the result (between separate and end) is shown, never the
  // instructions (between begin and separate); fields nest.
  void fieldChar(std::string_view type) {
    if (type == "begin") {
      fields_.push_back(false);
      ++fieldsInInstructions_;
    } else if (type == "separate" && !fields_.empty() && !fields_.back()) {
      fields_.back() = true;
      --fieldsInInstructions_;
    } else if (type == "end" && !fields_.empty()) {
      if (!fields_.back()) --fieldsInInstructions_;
      fields_.pop_back();
    }
  }

  // A w:sym character: hexadecimal in w:char, symbol font codes mapped to their Unicode.
  void symbol(pugi::xml_node sym) {
    const std::string_view hex = attribute(sym, "char");
    if (hex.empty() || hex.size() > 6) return;
    char32_t code = 0;
    for (char c : hex) {
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c))
                            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                            : -1;
      if (digit < 0) return;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    code = symbolFontToUnicode(symbolFontNamed(attribute(sym, "font")), code);
    if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    std::string text;
    appendUtf8(text, code);
    sink_.text(text);
  }

  void noteReference(pugi::xml_node reference, bool footnote) {
    if (inNote_) return;
    std::vector<std::string>& order = footnote ? footnoteOrder_ : endnoteOrder_;
    const std::string id(attribute(reference, "id"));
    auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end()) found = order.insert(order.end(), id);
    const std::string_view custom = attribute(reference, "customMarkFollows");
    if (custom == "1" || custom == "true" || custom == "on") return;  // the next run holds the mark
    sink_.markup("<sup>");
    sink_.text(noteMark(footnote, static_cast<int>(found - order.begin() + 1)));
    sink_.markup("</sup>");
  }

  // The paragraphs of text boxes inside a drawing or picture, where it is anchored: a line
  // break before each text box and after each of its paragraphs, so its words stay apart from
  // the text around it.
  void textBoxes(pugi::xml_node node, int depth) {
    checkDepth(depth);
    forEachElement(node, [&](pugi::xml_node item, std::string_view name) {
      if (name == "p") {
        inlines(item, depth + 1);
        sink_.markup("<br>");
        sink_.text("\n");
      } else if (name == "txbxContent") {
        sink_.markup("<br>");
        sink_.text("\n");
        textBoxes(item, depth + 1);
      } else if (name == "AlternateContent") {
        textBoxes(chosenAlternative(item), depth + 1);
      } else if (!isSkipped(name)) {
        textBoxes(item, depth + 1);
      }
    });
  }

  const std::string& path_;
  const Styles& styles_;
  const Numbering& numbering_;
  Sink& sink_;
  const Relationships* relationships_ = nullptr;
  std::vector<bool> lists_;   // open lists, innermost last: true for ol
  std::vector<bool> fields_;  // open complex fields: true once past their separator
  int fieldsInInstructions_ = 0;
  std::vector<std::string> footnoteOrder_;
  std::vector<std::string> endnoteOrder_;
  bool inNote_ = false;
  bool noteIsFootnote_ = true;
  int noteNumber_ = 0;
};

// The main document part named by the package relationships, word/document.xml by default.
std::string mainPartName(DocxPackage& package) {
  const std::string fallback = "word/document.xml";
  const std::string found = relatedPart(readRelationships(package, ""), "", "officeDocument");
  return found.empty() ? fallback : found;
}

// Reads the document at path and walks its body, then its notes, into sink.
template <typename Sink>
void convert(const std::string& path, const DocxLimits& limits, Sink& sink) {
  DocxPackage package(path, limits);
  const std::string mainPart = mainPartName(package);
  std::optional<std::string> documentBytes = package.read(mainPart);
  if (!documentBytes) refuseDocument(path, "it holds no " + mainPart);

  const Relationships relationships = readRelationships(package, mainPart);
  const Styles styles = readStyles(package, relatedPart(relationships, mainPart, "styles"));
  const Numbering numbering = readNumbering(package, relatedPart(relationships, mainPart, "numbering"));

  Converter<Sink> converter(path, styles, numbering, sink);
  {
    const std::unique_ptr<XmlPart> document = parsePart(package, mainPart, std::move(*documentBytes));
    const pugi::xml_node root = document->document.document_element();
    if (localName(root) != "document") refuseDocument(path, mainPart + " is not a WordprocessingML document");
    converter.body(root, relationships);
  }
  for (const bool footnotes : {true, false}) {
    if (footnotes ? !converter.hasFootnotes() : !converter.hasEndnotes()) continue;
    const std::string partName = relatedPart(relationships, mainPart, footnotes ? "footnotes" : "endnotes");
    if (partName.empty()) continue;
    const std::unique_ptr<XmlPart> part = readPart(package, partName);
    if (!part) continue;
    converter.notes(part->document.document_element(), readRelationships(package, partName), footnotes);
  }
}

}  // namespace

std::string docxToHtml(const std::string& path, const DocxLimits& limits) {
  std::string html = "<html><head><meta charset=\"utf-8\"><style>";
  html += kStyle;
  html += "</style></head><body>";
  HtmlSink sink(html);
  convert(path, limits, sink);
  html += "</body></html>";
  return html;
}

std::string docxHtmlStrings(const std::string& path, const DocxLimits& limits) {
  std::string text;
  TextSink sink(text);
  convert(path, limits, sink);
  sink.finish();
  return text;
}

}  // namespace qm

/*
 * Turns the parts of a .docx package into parsed trees and lookup tables for styles and numbering.
 * The constructor finds the main part through the package relationships, reads its bytes, then
 * follows its own relationships to the styles and numbering parts; a missing one of these leaves
 * its table empty. document() later parses the bytes kept from construction and gives them away,
 * while notes() reads its part from the package when called. All reads go through one DocxPackage
 * and so draw on the same total byte limit.
 */
#include "platform/formats/docx_reader.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/formats/docx_xml.h"
#include "platform/formats/xml_root_children.h"

namespace qm::docx {

namespace {

// parse_doctype keeps the DOCTYPE node that pugixml would otherwise drop, without which the DTD
// check in parsePart would find nothing. parse_ws_pcdata_single keeps whitespace that is an
// element's only content, such as a run of text holding a single space.
constexpr unsigned kPartParseOptions =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;

// Parses a part, refusing malformed XML and any document type declaration: OOXML parts never
// carry one, and entities are never expanded (pugixml leaves unknown references as text).
std::unique_ptr<XmlPart> parsePart(const DocxPackage& package, const std::string& name, std::string bytes) {
  const std::string& path = package.path();
  auto part = std::make_unique<XmlPart>();
  // The bytes must reach their final place before parsing, because the tree points into them.
  // XmlPart sits on the heap, so handing on the unique_ptr moves neither the string nor the tree.
  part->bytes = std::move(bytes);
  const pugi::xml_parse_result result =
      part->document.load_buffer_inplace(part->bytes.data(), part->bytes.size(), kPartParseOptions);
  if (!result) {
    refuseDocument(path, name + " is not well-formed XML (" + result.description() + " at byte " +
                             std::to_string(result.offset) + ")");
  }
  // A DOCTYPE can only stand beside the root element, so the document's direct children are enough
  // to search.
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
  // A leading "/" means the target counts from the package root, so the source part's folder is
  // left out.
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    // The last segment has no "/" after it: min turns npos into the length, and start then moves
    // past the end and stops the loop.
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      // A ".." at the package root is dropped. From "word/document.xml", the target
      // "../customXml/item1.xml" gives "customXml/item1.xml".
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

Relationships readRelationships(DocxPackage& package, const std::string& sourcePart) {
  const std::string folder = folderOf(sourcePart);
  // "word/document.xml" gives "word/_rels/document.xml.rels", and the empty name, which stands for
  // the package itself, gives "_rels/.rels".
  const std::string name = folder + "_rels/" + sourcePart.substr(folder.size()) + ".rels";
  Relationships relationships;
  const std::unique_ptr<XmlPart> part = readPart(package, name);
  if (!part) return relationships;
  for (pugi::xml_node item : part->document.document_element().children()) {
    if (localName(item) != "Relationship") continue;
    const std::string_view type = attribute(item, "Type");
    Relationship relationship;
    // Keeping just the last segment lets the transitional and strict forms of a type URI match the
    // same word. Without a "/", npos + 1 wraps to 0 and the whole type is kept.
    relationship.type = std::string(type.substr(type.rfind('/') + 1));
    relationship.target = std::string(attribute(item, "Target"));
    relationship.external = attribute(item, "TargetMode") == "External";
    // emplace keeps the first relationship when an id occurs twice.
    relationships.emplace(std::string(attribute(item, "Id")), std::move(relationship));
  }
  return relationships;
}

// The part that a relationship of this type points to, "" when there is none.
std::string relatedPart(const Relationships& relationships, const std::string& sourcePart,
                        std::string_view type) {
  for (const auto& [id, relationship] : relationships) {
    // External targets are skipped because they don't name a part inside the package.
    if (relationship.type == type && !relationship.external)
      return resolveTarget(sourcePart, relationship.target);
  }
  return {};
}

// The main document part named by the package relationships, word/document.xml by default.
std::string mainPartName(DocxPackage& package) {
  const std::string fallback = "word/document.xml";
  const std::string found = relatedPart(readRelationships(package, ""), "", "officeDocument");
  return found.empty() ? fallback : found;
}

// Adds style to styles when it is a paragraph style whose id is not there yet.
void addParagraphStyle(Styles& styles, pugi::xml_node style) {
  if (localName(style) != "style" || attribute(style, "type") != "paragraph") return;
  ParagraphStyle info;
  info.headingLevel = headingLevelOf(attribute(child(style, "name"), "val"));
  // The style id is only a fallback: a style named "Chapter" with the id "Heading2" still gets
  // level 2.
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
    // load_buffer parses a copy, so the part's bytes stay intact for readStyles to parse whole if
    // this fails. That full parse then decides whether the XML is malformed and reports it.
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
  // The bytes can be moved only now, after the plain attempt, whose string views point into them,
  // has given up.
  const std::unique_ptr<XmlPart> part = parsePart(package, partName, std::move(*bytes));
  for (pugi::xml_node style : part->document.document_element().children()) addParagraphStyle(styles, style);
  return styles;
}

Numbering readNumbering(DocxPackage& package, const std::string& partName) {
  Numbering numbering;
  if (partName.empty()) return numbering;
  const std::unique_ptr<XmlPart> part = readPart(package, partName);
  if (!part) return numbering;
  // Numbering is resolved in two passes: first the abstract definitions by their id, then each num
  // that refers to one. The order of the elements in the part therefore doesn't matter.
  std::unordered_map<std::string, std::vector<bool>> abstracts;
  const pugi::xml_node root = part->document.document_element();
  for (pugi::xml_node item : root.children()) {
    if (localName(item) != "abstractNum") continue;
    // Nine entries match the range 0..8 that levelOf returns, so the index below stays in bounds.
    // Levels that the definition leaves out remain bullets.
    std::vector<bool> ordered(9, false);
    for (pugi::xml_node level : item.children()) {
      if (localName(level) != "lvl") continue;
      const std::string_view format = attribute(child(level, "numFmt"), "val");
      // "decimal" or "lowerRoman" makes a level ordered; "bullet", "none" or an empty format does
      // not.
      ordered[static_cast<std::size_t>(levelOf(attribute(level, "ilvl")))] =
          !format.empty() && format != "bullet" && format != "none";
    }
    abstracts[std::string(attribute(item, "abstractNumId"))] = std::move(ordered);
  }
  for (pugi::xml_node item : root.children()) {
    if (localName(item) != "num") continue;
    const auto found = abstracts.find(std::string(attribute(child(item, "abstractNumId"), "val")));
    // A num whose abstract definition is unknown gets no entry, so users of the table must expect
    // ids that are not in it.
    if (found != abstracts.end()) numbering[std::string(attribute(item, "numId"))] = found->second;
  }
  return numbering;
}

}  // namespace

int headingLevelOf(std::string_view name) {
  std::string lower;
  for (char c : name) {
    // The cast matters for the bytes of non-ASCII names: std::tolower is undefined for negative
    // values other than EOF.
    if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // "Heading 3" becomes "heading3", eight characters with the digit last. "heading 10" becomes
  // nine characters and gives 0.
  if (lower.size() != 8 || lower.compare(0, 7, "heading") != 0) return 0;
  const char digit = lower[7];
  return digit >= '1' && digit <= '9' ? std::min(digit - '0', 6) : 0;
}

int levelOf(std::string_view value) {
  // Exactly one digit is accepted, so "9" and "10" both give 0 and the result can index a
  // nine-level list directly.
  return value.size() == 1 && value[0] >= '0' && value[0] <= '8' ? value[0] - '0' : 0;
}

// mainPartName reads from package_, so package_ must stay declared before mainPart_ in the class:
// members are initialized in declaration order.
DocxReader::DocxReader(const std::string& path, const DocxLimits& limits)
    : package_(path, limits), mainPart_(mainPartName(package_)) {
  std::optional<std::string> bytes = package_.read(mainPart_);
  if (!bytes) refuseDocument(path, "it holds no " + mainPart_);
  documentBytes_ = std::move(*bytes);
  relationships_ = readRelationships(package_, mainPart_);
  // relatedPart gives "" when there is no such relationship, and readStyles and readNumbering
  // answer that with an empty table, so neither part is required.
  styles_ = readStyles(package_, relatedPart(relationships_, mainPart_, "styles"));
  numbering_ = readNumbering(package_, relatedPart(relationships_, mainPart_, "numbering"));
}

std::unique_ptr<XmlPart> DocxReader::document() {
  std::unique_ptr<XmlPart> document = parsePart(package_, mainPart_, std::move(documentBytes_));
  if (localName(document->document.document_element()) != "document")
    refuseDocument(path(), mainPart_ + " is not a WordprocessingML document");
  return document;
}

std::optional<NotesPart> DocxReader::notes(bool footnotes) {
  const std::string partName = relatedPart(relationships_, mainPart_, footnotes ? "footnotes" : "endnotes");
  if (partName.empty()) return std::nullopt;
  std::unique_ptr<XmlPart> part = readPart(package_, partName);
  if (!part) return std::nullopt;
  // Relationship ids are local to their source part, so links inside notes must be looked up in
  // this table and not in the main part's.
  return NotesPart{std::move(part), readRelationships(package_, partName)};
}

}  // namespace qm::docx

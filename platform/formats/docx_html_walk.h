#pragma once

#include <algorithm>
#include <cctype>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/formats/docx_reader.h"
#include "platform/formats/docx_xml.h"
#include "platform/formats/symbol_font.h"
#include "platform/text/utf8.h"

// The walk of a .docx document as HTML: one pass over the main part's tree and then its notes,
// telling a sink each tag and each piece of text (the sink's calls: docx_text_sink.h). The
// product's sink keeps only the strings an HTML parser would find; the tests' sink writes the
// HTML itself, so both read the same walk.
namespace qm::docx {

// Real documents nest a few dozen levels at most (tables in tables); the cap keeps the
// recursive walk's stack small on hostile input.
constexpr int kMaxDepth = 512;

// The branch of an mc:AlternateContent to read: the first Choice whose required namespaces the
// walk understands, else the Fallback (a null node when there is neither): never two branches.
pugi::xml_node chosenAlternative(pugi::xml_node alternate);

// Elements whose content is never text of the document: properties, deleted or moved-away
// text, field instructions, ruby readings.
inline bool isSkipped(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {
      "pPr",      "rPr", "sectPr",   "tblPr",     "tblGrid", "trPr",         "tcPr", "sdtPr",
      "sdtEndPr", "del", "moveFrom", "instrText", "delText", "delInstrText", "rt",   "fldData"};
  if (name.size() < 2) return false;  // r, t, p: the most frequent names, never skipped
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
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
SymbolFont symbolFontOf(pugi::xml_node fonts);

// text with each private-use code of a symbol font (U+F020-U+F0FF) replaced by its Unicode.
std::string mapSymbolText(std::string_view text, SymbolFont font);

// How a note is named where it is referenced and where its text begins: footnotes [1], [2]...,
// endnotes [i], [ii]..., each in the order of first reference.
std::string noteMark(bool footnote, int number);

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

// Reads the document at path and walks its body, then its notes, into sink.
template <typename Sink>
void walkDocx(const std::string& path, const DocxLimits& limits, Sink& sink) {
  DocxReader reader(path, limits);
  Converter<Sink> converter(path, reader.styles(), reader.numbering(), sink);
  {
    const std::unique_ptr<XmlPart> document = reader.document();
    converter.body(document->document.document_element(), reader.relationships());
  }
  for (const bool footnotes : {true, false}) {
    if (footnotes ? !converter.hasFootnotes() : !converter.hasEndnotes()) continue;
    std::optional<NotesPart> notes = reader.notes(footnotes);
    if (!notes) continue;
    converter.notes(notes->part->document.document_element(), notes->relationships, footnotes);
  }
}

}  // namespace qm::docx

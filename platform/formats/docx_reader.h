#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/formats/docx_package.h"

// The .docx reader: the parts of a package that a conversion reads (the main document, its
// relationships, paragraph styles, numbering, footnotes and endnotes), each checked and parsed.
namespace qm::docx {

// One XML part parsed in place: the bytes live as long as the tree that points into them.
struct XmlPart {
  std::string bytes;
  pugi::xml_document document;
};

struct Relationship {
  std::string type;  // the last segment of the type URI: "styles", "hyperlink", ...
  std::string target;
  bool external = false;
};

// A part's relationships by id.
using Relationships = std::unordered_map<std::string, Relationship>;

struct ParagraphStyle {
  int headingLevel = 0;  // 1..6, 0 for none
  std::string numId;     // numbering that the style itself applies
  int numLevel = 0;
};

// The paragraph styles by style id.
using Styles = std::unordered_map<std::string, ParagraphStyle>;

// For each numbering id, whether each of its nine levels counts (ol) rather than bullets (ul).
using Numbering = std::unordered_map<std::string, std::vector<bool>>;

// "heading 3" (a style name, any case) or "Heading3" (a style id) gives 3; 7..9 count as 6; 0
// for any other name.
int headingLevelOf(std::string_view name);

// A list level ("0".."8") as a number, 0 for anything else.
int levelOf(std::string_view value);

// A notes part (footnotes or endnotes) with its own relationships.
struct NotesPart {
  std::unique_ptr<XmlPart> part;
  Relationships relationships;
};

// Opens the package at path and reads what every conversion needs up front: the main part's
// bytes (named by the package relationships, word/document.xml by default), its
// relationships, its paragraph styles and its numbering. The main part is parsed only when
// asked for, and the notes parts only if the document refers to notes. Everything throws
// std::runtime_error naming the path when the package can't be read (see DocxPackage), holds
// no main part, holds malformed XML or a DTD, or breaks the limits.
class DocxReader {
 public:
  DocxReader(const std::string& path, const DocxLimits& limits);

  const std::string& path() const { return package_.path(); }
  const Relationships& relationships() const { return relationships_; }
  const Styles& styles() const { return styles_; }
  const Numbering& numbering() const { return numbering_; }

  // The main part parsed, its root checked to be w:document; the part's bytes go to the tree,
  // so this is asked once.
  std::unique_ptr<XmlPart> document();
  // The footnotes (or endnotes) part that the main part relates to; nullopt when there is none.
  std::optional<NotesPart> notes(bool footnotes);

 private:
  DocxPackage package_;
  std::string mainPart_;
  std::string documentBytes_;
  Relationships relationships_;
  Styles styles_;
  Numbering numbering_;
};

}  // namespace qm::docx

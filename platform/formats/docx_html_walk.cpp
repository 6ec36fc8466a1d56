/*
 * Makes the choices the walk in the header leaves to plain functions: which branch of an
 * alternative to read, which symbol font a run has, and how a note is numbered. They keep no
 * state, so the walk can call them at any depth and in any order.
 */
#include "platform/formats/docx_html_walk.h"

#include <optional>
#include <utility>

namespace qm::docx {

namespace {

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
  // Searches outwards from the node itself, so the innermost declaration of a prefix wins over one
  // on an ancestor.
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
    // The last prefix has no space after it, so the end is capped at the text's size; doubled
    // spaces give empty pieces, which are skipped.
    const std::size_t end = std::min(required.find(' ', start), required.size());
    if (end > start) {
      // An unbound prefix yields "", which is not in the list, so the choice is turned down.
      if (!isUnderstood(namespaceOf(choice, required.substr(start, end - start)))) return false;
      any = true;
    }
    start = end + 1;
  }
  // Still false when Requires is missing or blank: such a choice is not taken.
  return any;
}

// Lower-case roman numerals, which number endnotes apart from footnotes (as Word does by
// default).
std::string roman(int number) {
  static constexpr std::pair<int, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  // Takes the largest value that fits, as often as it fits: 14 gives "x", leaving 4, then "iv".
  // Zero or less gives an empty string.
  for (const auto& [value, digits] : kDigits) {
    for (; number >= value; number -= value) out += digits;
  }
  return out;
}

}  // namespace

pugi::xml_node chosenAlternative(pugi::xml_node alternate) {
  for (pugi::xml_node item = alternate.first_child(); item; item = item.next_sibling()) {
    if (item.type() == pugi::node_element && localName(item) == "Choice" && isUnderstoodChoice(item))
      return item;
  }
  return child(alternate, "Fallback");
}

SymbolFont symbolFontOf(pugi::xml_node fonts) {
  if (!fonts) return SymbolFont::None;
  // The first slot with a name decides: hAnsi is read only when ascii is missing or empty, even if
  // ascii names an ordinary font.
  for (const std::string_view slot : {"ascii", "hAnsi"}) {
    const std::string_view name = attribute(fonts, slot);
    if (!name.empty()) return symbolFontNamed(name);
  }
  return SymbolFont::None;
}

std::string mapSymbolText(std::string_view text, SymbolFont font) {
  std::string mapped;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> code = nextUtf8(text, i);
    if (code && *code >= 0xF000 && *code <= 0xF0FF) {
      appendUtf8(mapped, symbolFontToUnicode(font, *code));
    } else {
      // Everything else, including bytes that give no code point, is copied unchanged from where
      // this step began.
      mapped.append(text.substr(start, i - start));
    }
  }
  return mapped;
}

std::string noteMark(bool footnote, int number) {
  return "[" + (footnote ? std::to_string(number) : roman(number)) + "]";
}

}  // namespace qm::docx

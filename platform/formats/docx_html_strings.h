#pragma once

#include <string>

#include "platform/formats/docx_package.h"

namespace qm {

// Converts the .docx document at path to an HTML document of our own making. Paragraphs,
// headings (styles "heading 1".."heading 6"), numbered and bulleted paragraphs (ul/ol with li),
// tables, bold and italic runs, hyperlinks, line breaks and the text of footnotes and endnotes
// (appended in the order they are referenced; footnotes named [1], [2]..., endnotes [i],
// [ii]...) become elements; a tab inside a run is a tab character; deleted text and field
// instructions are left out, inserted text and field results kept. Of an mc:AlternateContent
// only the first choice whose namespaces the converter reads is taken, else the fallback; a
// drop cap paragraph opens the paragraph after it; text boxes stand where their drawing is
// anchored; the codes of Symbol, Wingdings (1-3) and Webdings become the Unicode characters
// they show; a soft hyphen is dropped and a no-break hyphen is "-". The converter's styling sits in a style
// element in the head, and nothing but the document's own text lies outside elements: no doctype, no title,
// no comments. Every block element (paragraph, heading, list item, table row and cell) and every <br> is
// followed by a line feed, so words of neighbouring blocks never run together. Throws std::runtime_error
// naming the path when the file is missing, a folder, empty, not a zip archive, holds no word/document.xml,
// holds malformed XML or a DTD, nests too deeply, or breaks the limits (by default: parts over 256 MB, or
// over 1 MB and compressed more than 1000:1, or holding more than 16 million XML nodes).
std::string docxToHtml(const std::string& path, const DocxLimits& limits = {});

// Exactly the strings that an HTML5 parser finds in docxToHtml(path) once its style element is
// removed, joined with nothing in between, made straight from the document's walk without
// writing or parsing HTML. Fails as docxToHtml does.
std::string docxHtmlStrings(const std::string& path, const DocxLimits& limits = {});

}  // namespace qm

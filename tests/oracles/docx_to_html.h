#pragma once

#include <string>

#include "platform/formats/docx_package.h"

namespace qm::oracle {

// The HTML that the .docx walk (platform/formats/docx_html_walk.h) describes, written out: the
// reference that docxHtmlStrings is checked against, by parsing it with an HTML5 parser and
// dropping its style element. Paragraphs, headings (styles "heading 1".."heading 6"), numbered
// and bulleted paragraphs (ul/ol with li), tables, bold and italic runs, hyperlinks, line breaks
// and the text of footnotes and endnotes (each in a div after the body) become elements; the
// styling sits in a style element in the head, and nothing but the document's own text lies
// outside elements: no doctype, no title, no comments. Every block element (paragraph, heading,
// list item, table row and cell) and every <br> is followed by a line feed. Fails as
// docxHtmlStrings does.
std::string docxToHtml(const std::string& path, const DocxLimits& limits = {});

}  // namespace qm::oracle

#pragma once

#include <string>

#include "platform/formats/docx_package.h"

namespace qm {

// The text of the .docx document at path as an HTML5 parser would find it in the document's
// HTML once the HTML's style element is removed: its strings joined with nothing in between,
// made straight from the walk of the document (platform/formats/docx_html_walk.h) without
// writing or parsing HTML. Paragraphs, headings, list items, table rows and cells and line
// breaks each end in a line feed, so words of neighbouring blocks never run together; a tab
// inside a run is a tab character; deleted text and field instructions are left out, inserted
// text and field results kept; footnotes and endnotes follow the body in the order they are
// referenced (footnotes named [1], [2]..., endnotes [i], [ii]...). Of an mc:AlternateContent
// only the first choice whose namespaces the walk reads is taken, else the fallback; a drop cap
// paragraph opens the paragraph after it; text boxes stand where their drawing is anchored; the
// codes of Symbol, Wingdings (1-3) and Webdings become the Unicode characters they show; a soft
// hyphen is dropped and a no-break hyphen is "-". Throws std::runtime_error naming the path
// when the file is missing, a folder, empty, not a zip archive, holds no word/document.xml,
// holds malformed XML or a DTD, nests too deeply, or breaks the limits (by default: parts over
// 256 MB, or over 1 MB and compressed more than 1000:1, or holding more than 16 million XML
// nodes).
std::string docxHtmlStrings(const std::string& path, const DocxLimits& limits = {});

}  // namespace qm

#pragma once

#include <string>

#include "platform/text/text_wrap.h"

namespace qm {

// The text of the .docx document at path as one block re-wrapped to 70 columns: the document
// is converted to HTML, its style elements are dropped with their content, every string left
// (text, comments, CDATA, doctype) is joined in document order with nothing in between, and
// the result is wrapped. Lines are joined by "\n", with no line break at the end; a document
// with no text gives "". Throws std::runtime_error naming the path when the file can't be
// read or is not a .docx document, and the documents module's failure when it can't be loaded
// (tools/text/document_tools.h).
std::string docxToText(const std::string& path);

// The same text, with what each of its line breaks stands for (see WrappedText): unwrapped()
// gives the text the wrap filled its lines from, where a phrase that the wrap split is whole.
WrappedText docxToWrappedText(const std::string& path);

}  // namespace qm

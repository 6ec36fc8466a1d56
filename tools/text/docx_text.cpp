/*
 * Both functions wrap the docxHtmlStrings result at 70 columns; change the widths together, or
 * their lines differ.
 */
#include "tools/text/docx_text.h"

#include "tools/text/document_tools.h"

namespace qm {

std::string docxToText(const std::string& path) {
  return wrapText(documentTools().docxHtmlStrings(path), 70);
}

WrappedText docxToWrappedText(const std::string& path) {
  return wrapTextKeepingBreaks(documentTools().docxHtmlStrings(path), 70);
}

}  // namespace qm

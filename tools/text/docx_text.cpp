#include "tools/text/docx_text.h"

#include "platform/formats/docx_html_strings.h"

namespace qm {

std::string docxToText(const std::string& path) { return wrapText(docxHtmlStrings(path), 70); }

WrappedText docxToWrappedText(const std::string& path) {
  return wrapTextKeepingBreaks(docxHtmlStrings(path), 70);
}

}  // namespace qm

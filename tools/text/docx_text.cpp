#include "tools/text/docx_text.h"

#include "platform/formats/docx_html.h"
#include "platform/text/text_wrap.h"

namespace qm {

std::string docxToText(const std::string& path) { return wrapText(docxHtmlStrings(path), 70); }

}  // namespace qm

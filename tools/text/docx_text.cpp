#include "tools/text/docx_text.h"

#include "platform/docx_html.h"
#include "platform/html.h"
#include "platform/text_wrap.h"

namespace qm {

std::string docxToText(const std::string& path) {
  std::string joined;
  {
    HtmlDocument document(docxToHtml(path));
    document.removeElements("style");
    joined = document.joinedStrings();
  }
  return wrapText(joined, 70);
}

}  // namespace qm

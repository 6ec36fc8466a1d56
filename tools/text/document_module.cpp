// The documents module's entry: the table the programs look up after opening it.
#include "platform/formats/docx_html_strings.h"
#include "platform/formats/docx_writer.h"
#include "tools/text/document_tools.h"

namespace {

std::string htmlStringsWithDefaultLimits(const std::string& path) { return qm::docxHtmlStrings(path); }

}  // namespace

// QM_MODULE_EXPORT, which exports the entry on the platform built, comes from tools/CMakeLists.txt.
extern "C" QM_MODULE_EXPORT const qm::DocumentTools* qm_document_tools() {
  static const qm::DocumentTools tools{qm::kDocumentToolsVersion, &htmlStringsWithDefaultLimits,
                                       &qm::writeDocxWithParagraph};
  return &tools;
}

/*
 * Hands the walk a sink built on the result string, and finishes the sink before returning that
 * string.
 */
#include "platform/formats/docx_html_strings.h"

#include "platform/formats/docx_html_walk.h"
#include "platform/formats/docx_text_sink.h"

namespace qm {

std::string docxHtmlStrings(const std::string& path, const DocxLimits& limits) {
  std::string text;
  TextSink sink(text);
  docx::walkDocx(path, limits, sink);
  sink.finish();
  return text;
}

}  // namespace qm

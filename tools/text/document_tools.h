#pragma once

#include <string>
#include <string_view>

// The .docx documents are read and written with libzip and pugixml, which bring libcrypto,
// libbz2 and libz with them: loading those took most of the programs' start-up. The document
// code is built as a module of its own that the programs open when a run meets its first .docx
// document, so the other tools, and the text tools on text files alone, start without them.

namespace qm {

// The module's entry table. kDocumentToolsVersion changes whenever the table or the types it
// passes change, so a module from another build is refused instead of called.
inline constexpr int kDocumentToolsVersion = 1;

struct DocumentTools {
  int version;
  // docxHtmlStrings with its default limits (platform/formats/docx_html_strings.h).
  std::string (*docxHtmlStrings)(const std::string& path);
  // platform/formats/docx_writer.h.
  void (*writeDocxWithParagraph)(const std::string& path, std::string_view utf8Text);
};

// The document tools, loaded on the first call; safe to call from any thread, and one atomic
// load once loaded. Throws std::runtime_error "cannot load the documents module PATH: REASON"
// when the module is missing or unusable.
const DocumentTools& documentTools();

}  // namespace qm

// The module's one exported symbol: its entry table (document_module.cpp, exported there).
extern "C" const qm::DocumentTools* qm_document_tools();

// A documents module of another version of the program (tests/CMakeLists.txt): its entry table
// carries a version this build does not have, for the test that the program refuses it uncalled.
#include "tools/text/document_tools.h"

extern "C" const qm::DocumentTools* qm_document_tools() {
  static const qm::DocumentTools tools{qm::kDocumentToolsVersion + 1, nullptr, nullptr};
  return &tools;
}

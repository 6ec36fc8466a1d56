// documentTools() for the programs: opens the documents module in the programs' own library folder.
#include "platform/os/private_module.h"
#include "tools/text/document_tools.h"

namespace qm {

const DocumentTools& documentTools() {
  static constinit PrivateModule<DocumentTools> module("documents module", QM_DOCUMENTS_MODULE_DIR,
                                                       QM_DOCUMENTS_MODULE, "qm_document_tools",
                                                       kDocumentToolsVersion);
  return module.table();
}

}  // namespace qm

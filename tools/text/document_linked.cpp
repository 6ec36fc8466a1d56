// documentTools() for programs that link the document code in (the tests): no module to open.
#include "tools/text/document_tools.h"

namespace qm {

const DocumentTools& documentTools() { return *qm_document_tools(); }

}  // namespace qm

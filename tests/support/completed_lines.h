#pragma once

// The line each tool's operation logs once it has finished its work.
#include <string>

namespace qm::test {

inline const std::string kBackupCompleted = "info: Backup: Operation Completed";
inline const std::string kOrganizeCompleted = "info: Organize Folder: Operation Completed";
inline const std::string kRemoveTextCompleted = "info: Remove Text: Operation Completed";
inline const std::string kTextScannerCompleted = "info: Text Scanner: Operation Completed";
inline const std::string kImageTextCompleted = "info: Image Text Extractor: Operation Completed";
inline const std::string kNewsCompleted = "info: Website Text Extract: Operation Completed";

}  // namespace qm::test

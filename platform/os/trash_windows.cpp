// The Recycle Bin through the shell's file operation with undo allowed.
#include "platform/os/trash.h"

#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <string>

#include "platform/os/utf8_path.h"

namespace qm {

std::string moveToTrash(const std::string& path) {
  // The operation takes a list of paths, each ended by a null, the list by another.
  std::wstring from = std::filesystem::absolute(pathFromUtf8(path)).wstring();
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  const int result = ::SHFileOperationW(&operation);
  if (result == 0 && !operation.fAnyOperationsAborted) return {};
  return "the Recycle Bin refused it (error " + std::to_string(result) + ")";
}

}  // namespace qm

// The Windows side of shared_module.h; the POSIX one is in shared_module.cpp.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/shared_module.h"
#include "platform/windows_path.h"

namespace qm {

namespace {

// Call it straight after the failing function, since another system call may replace the code
// GetLastError gives.
[[noreturn]] void throwLastError() {
  throw std::runtime_error(std::system_category().message(static_cast<int>(GetLastError())));
}

}  // namespace

std::string executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throwLastError();
    // A path that doesn't fit is cut short and the length returned equals the buffer's size, so
    // only a smaller length proves it whole; otherwise the buffer doubles, 260 to 520, for another
    // try.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(2 * path.size());
  }
  return utf8Of(std::filesystem::path(path).parent_path());
}

void* sharedModuleSymbol(const std::string& path, const char* name) {
  // The handle is never freed, which keeps the returned address valid.
  const HMODULE module = LoadLibraryW(windowsPath(path).c_str());
  if (module == nullptr) throwLastError();
  const FARPROC symbol = GetProcAddress(module, name);
  if (symbol == nullptr) throwLastError();
  return reinterpret_cast<void*>(symbol);
}

}  // namespace qm

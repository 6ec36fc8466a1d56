// The Windows side of shared_module.h; the POSIX one is in shared_module_posix.cpp.
#include "platform/os/shared_module.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/os/utf8_path.h"

namespace qm {

namespace {

[[noreturn]] void throwLastError() {
  throw std::runtime_error(std::system_category().message(static_cast<int>(GetLastError())));
}

}  // namespace

void* sharedModuleSymbol(const std::string& path, const char* name) {
  const HMODULE module = LoadLibraryW(pathFromUtf8(path).c_str());
  if (module == nullptr) throwLastError();
  const FARPROC symbol = GetProcAddress(module, name);
  if (symbol == nullptr) throwLastError();
  return reinterpret_cast<void*>(symbol);
}

}  // namespace qm

// The Windows side of executable_path.h.
#include "platform/os/executable_path.h"

#include <windows.h>

#include <string>

namespace qm {

std::filesystem::path executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A path that doesn't fit is cut and reported as the full buffer size, so only a smaller
    // length is whole; 260 characters then become 520.
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace qm

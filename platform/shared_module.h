#pragma once

#include <string>

namespace qm {

// The folder the running program's executable file is in (symbolic links resolved). Throws
// std::runtime_error when the system can't tell.
std::string executableFolder();

// Opens the shared library at path (once per process; it stays loaded until the process ends)
// and returns the address of its exported symbol name. Throws std::runtime_error with the
// system loader's reason when the library can't be opened or has no such symbol.
void* sharedModuleSymbol(const std::string& path, const char* name);

}  // namespace qm

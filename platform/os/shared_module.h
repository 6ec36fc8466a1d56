#pragma once

#include <string>

namespace qm {

// Opens the shared library at path (once per process; it stays loaded until the process ends)
// and returns the address of its exported symbol name. Throws std::runtime_error with the
// system loader's reason when the library can't be opened or has no such symbol, and with "not a
// regular file" when something else (a named pipe, a folder) is at path, which is never opened.
void* sharedModuleSymbol(const std::string& path, const char* name);

}  // namespace qm

// The POSIX side of shared_module.h; the Windows one is in shared_module_windows.cpp.
#include "platform/os/shared_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/os/windows_path.h"

namespace qm {

namespace {

// The loader's last error, without the path it starts with when it names the file.
std::string loaderError(const std::string& path) {
  const char* reason = dlerror();
  if (reason == nullptr) return "unknown reason";
  const std::string text = reason;
  const std::string prefix = path + ": ";
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

}  // namespace

void* sharedModuleSymbol(const std::string& path, const char* name) {
  // The loader would open a named pipe there and wait for a writer for ever; stat never opens
  // it. Nothing there is left to the loader, which says so in its own words.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw std::runtime_error("not a regular file");
  // Local: the module's symbols never stand in for the program's own.
  void* module = dlopen(windowsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw std::runtime_error(loaderError(path));
  dlerror();
  void* symbol = dlsym(module, name);
  if (symbol == nullptr) throw std::runtime_error(loaderError(path));
  return symbol;
}

}  // namespace qm

// The POSIX side of shared_module.h; the Windows one is in shared_module_windows.cpp.
#include "platform/os/shared_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/utf8_path.h"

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

// count records of type T at offset in file; empty when the file is shorter.
template <typename T>
std::vector<T> recordsAt(std::ifstream& file, std::uint64_t offset, std::size_t count) {
  std::vector<T> records(count);
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(count * sizeof(T)));
  if (!file) records.clear();
  return records;
}

// The libraries a 64-bit ELF shared object names as needed (DT_NEEDED); empty for any other
// file, or one cut short, which the loader then refuses in its own words.
std::vector<std::string> neededLibraries(const std::string& path) {
  std::ifstream file(pathFromUtf8(path), std::ios::binary);
  const std::vector<Elf64_Ehdr> header = recordsAt<Elf64_Ehdr>(file, 0, 1);
  if (header.empty() || std::memcmp(header[0].e_ident, ELFMAG, SELFMAG) != 0 ||
      header[0].e_ident[EI_CLASS] != ELFCLASS64 || header[0].e_phentsize != sizeof(Elf64_Phdr))
    return {};
  const std::vector<Elf64_Phdr> segments = recordsAt<Elf64_Phdr>(file, header[0].e_phoff, header[0].e_phnum);
  std::vector<Elf64_Dyn> dynamic;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type == PT_DYNAMIC)
      dynamic = recordsAt<Elf64_Dyn>(file, segment.p_offset, segment.p_filesz / sizeof(Elf64_Dyn));
  }
  std::uint64_t strings = 0, stringsSize = 0;
  for (const Elf64_Dyn& entry : dynamic) {
    if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
    if (entry.d_tag == DT_STRSZ) stringsSize = entry.d_un.d_val;
  }
  // The string table is named by its address once loaded: its place in the file is that of the
  // loaded segment holding it.
  std::vector<char> table;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type == PT_LOAD && strings >= segment.p_vaddr &&
        strings < segment.p_vaddr + segment.p_filesz && stringsSize < (std::uint64_t{1} << 24))
      table = recordsAt<char>(file, segment.p_offset + (strings - segment.p_vaddr), stringsSize);
  }
  std::vector<std::string> needed;
  for (const Elf64_Dyn& entry : dynamic) {
    if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < table.size())
      needed.emplace_back(table.data() + entry.d_un.d_val,
                          strnlen(table.data() + entry.d_un.d_val, table.size() - entry.d_un.d_val));
  }
  return needed;
}

// A sanitizer's runtime must be the first library of the program: loaded later with a module,
// it ends the whole process with its own message. A module that needs one the program lacks is
// refused before it is opened.
void refuseForeignSanitizer(const std::string& path) {
  constexpr std::array<const char*, 5> kRuntimes{"libasan", "libtsan", "liblsan", "libhwasan",
                                                 "libclang_rt."};
  for (const std::string& library : neededLibraries(path)) {
    bool runtime = false;
    for (const char* prefix : kRuntimes) runtime = runtime || library.starts_with(prefix);
    if (!runtime) continue;
    void* loaded = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (loaded == nullptr)
      throw std::runtime_error("it was built with the sanitizers (" + library +
                               "), which this program was not");
    dlclose(loaded);
  }
}

}  // namespace

void* sharedModuleSymbol(const std::string& path, const char* name) {
  // The loader would open a named pipe there and wait for a writer for ever; stat never opens
  // it. Nothing there is left to the loader, which says so in its own words.
  struct stat status {};
  if (::stat(pathFromUtf8(path).c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw std::runtime_error("not a regular file");
  refuseForeignSanitizer(path);
  // Local: the module's symbols never stand in for the program's own.
  void* module = dlopen(pathFromUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw std::runtime_error(loaderError(path));
  dlerror();
  void* symbol = dlsym(module, name);
  if (symbol == nullptr) throw std::runtime_error(loaderError(path));
  return symbol;
}

}  // namespace qm

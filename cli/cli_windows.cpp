// quillmore-cli.exe: the Windows program, with the tools a Windows build has. Windows hands
// wmain the command line as UTF-16; it is turned into the operations' UTF-8 here, once.
#include <stdexcept>
#include <string>

#include "cli/cli_command.h"
#include "platform/os/wide_text.h"
#include "tools/folder_operations.h"

namespace {

// The arguments as UTF-8. Throws std::runtime_error naming an argument that is not UTF-16 text.
qm::Arguments argumentsInUtf8(int argc, wchar_t** argv) {
  qm::Arguments words;
  for (int i = 1; i < argc; ++i) {
    try {
      words.push_back(qm::utf8OfWide(argv[i]));
    } catch (const std::runtime_error& failure) {
      throw std::runtime_error("argument " + std::to_string(i) + " is not UTF-16 text: " + failure.what());
    }
  }
  return words;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  return qm::runCommandLine(qm::kFolderOperations, [&] { return argumentsInUtf8(argc, argv); });
}

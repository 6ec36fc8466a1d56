// quillmore-cli: runs one tool's operation headless, with the same arguments in the same
// order as the tool's page passes them.
#include <clocale>
#include <stdexcept>
#include <string>

#include "cli/cli_command.h"
#include "platform/text/text_codec.h"
#include "tools/operations.h"

namespace {

using qm::Arguments;

// The arguments as the operations take them: converted from the locale's encoding to UTF-8.
// Throws std::runtime_error naming the argument that is not text in that encoding.
Arguments argumentsInUtf8(int argc, char** argv) {
  const std::string encoding = qm::defaultEncoding();
  Arguments words;
  for (int i = 1; i < argc; ++i) {
    try {
      words.push_back(qm::decodeStrict(argv[i], encoding));
    } catch (const std::runtime_error& failure) {
      throw std::runtime_error("argument " + std::to_string(i) + " is not text in the locale's encoding " +
                               encoding + ": " + failure.what());
    }
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  return qm::runCommandLine(qm::kOperations, [&] { return argumentsInUtf8(argc, argv); });
}

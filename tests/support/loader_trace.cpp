/*
 * Searches a loader trace line by line, comparing only base names, so the library's folder does
 * not matter.
 */
#include "tests/support/loader_trace.h"

#include <filesystem>
#include <sstream>

namespace qm::test {

bool loaderOpened(const std::string& trace, const std::string& library) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    // With no space after the path, substr takes the rest of the line.
    const std::string file = line.substr(at + 5, line.find(' ', at) - at - 5);
    if (std::filesystem::path(file).filename().string().starts_with(library)) return true;
  }
  return false;
}

}  // namespace qm::test

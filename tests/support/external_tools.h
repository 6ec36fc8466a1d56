#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

// True when a folder of $PATH (an empty entry being the working directory) holds an executable
// file of that name, as the shell would find it.
inline bool commandAvailable(const std::string& command) {
  namespace fs = std::filesystem;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  constexpr fs::perms kAnyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (std::string_view rest = path;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(folder.empty() ? "." : folder) / command, error);
    if (fs::is_regular_file(status) && (status.permissions() & kAnyExec) != fs::perms::none) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// Runs a shell command line; its standard output, or nothing when it did not exit with 0.
inline std::optional<std::string> outputOf(const std::string& commandLine) {
  TempDir capture;
  const std::filesystem::path out = capture.path() / "out";
  const int raw = std::system((commandLine + " >" + shellQuote(out.string()) + " 2>/dev/null").c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return std::nullopt;
  return readFile(out);
}

// The text pandoc reads from a .docx document, one line per paragraph or line break.
inline std::optional<std::string> pandocText(const std::filesystem::path& docx) {
  return outputOf("pandoc -f docx -t plain --wrap=none " + shellQuote(docx.string()));
}

}  // namespace qm::test

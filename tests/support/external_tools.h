#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

// True when the shell finds command on the PATH.
inline bool commandAvailable(const std::string& command) {
  return std::system(("command -v " + shellQuote(command) + " >/dev/null 2>&1").c_str()) == 0;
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

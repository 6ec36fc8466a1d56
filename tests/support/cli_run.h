#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built quillmore-cli with arguments in workingDirectory (the current one when
// empty), with stdin closed, and returns its exit status and both output streams.
CliResult runCli(const std::vector<std::string>& arguments,
                 const std::filesystem::path& workingDirectory = {}, const std::string& environment = {});

// runCli with program, a copy of the built quillmore-cli, in its place.
CliResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDirectory, const std::string& environment);

class TempDir;

// The environment that runs the CLI in the locale en_US.CHARMAP, built with localedef into
// folder; nothing when localedef cannot build it.
std::optional<std::string> singleByteLocale(const TempDir& folder, const std::string& charmap);

// Quotes text for the POSIX shell.
std::string shellQuote(const std::string& text);

// Whether text (an output stream of a run) holds piece anywhere.
inline bool holds(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

}  // namespace qm::test

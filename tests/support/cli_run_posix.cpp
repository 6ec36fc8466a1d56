// The POSIX side of cli_run.h (cli_run_windows.cpp is the Windows one).
#include "tests/support/cli_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace qm::test {

// Single quotes keep everything literal except a single quote itself, so each one closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text becomes '' and
// still counts as an argument.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::optional<std::string> singleByteLocale(const TempDir& folder, const std::string& charmap) {
  const std::string locale = "en_US." + charmap;
  const std::string build =
      "localedef -i en_US -f " + charmap + " " + shellQuote(folder / locale) + " >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) return std::nullopt;
  // The locale is looked up through LOCPATH, so folder must outlive every run that uses this.
  return "LOCPATH=" + shellQuote(folder.str()) + " LC_ALL=" + locale;
}

CliResult runCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
                 const std::string& environment) {
  return runProgram(QM_CLI_PATH, arguments, workingDirectory, environment);
}

CliResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDirectory, const std::string& environment) {
  TempDir capture;
  std::string command;
  if (!workingDirectory.empty()) command += "cd " + shellQuote(workingDirectory.string()) + " && ";
  // environment stays unquoted so that the shell reads it as assignments or a command prefix;
  // callers quote its values.
  command += environment + " " + shellQuote(program.string());
  for (const std::string& argument : arguments) command += " " + shellQuote(argument);
  command += " </dev/null >" + shellQuote(capture / "out") + " 2>" + shellQuote(capture / "err");
  const int raw = std::system(command.c_str());
  CliResult result;
  // A failed std::system call gives -1 here, while a program killed by a signal under a surviving
  // shell shows as 128 plus the signal number.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = readFile(capture.path() / "out");
  result.err = readFile(capture.path() / "err");
  return result;
}

}  // namespace qm::test

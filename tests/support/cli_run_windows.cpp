// The Windows side of cli_run.h: quillmore-cli.exe is started with CreateProcessW, its
// arguments quoted as its C runtime splits them, its streams sent into files.
#include "tests/support/cli_run.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {

namespace {

// argument quoted for the command line: backslashes are literal except before a quote, where
// each is doubled and the quote escaped.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// A handle the child inherits, to a file made afresh for writing (or to NUL for reading).
HANDLE inheritable(const fs::path& path, bool forWriting) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE handle = ::CreateFileW(
      path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
      forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return handle;
}

}  // namespace

std::optional<std::string> singleByteLocale(const TempDir&, const std::string&) { return std::nullopt; }

CliResult runCli(const std::vector<std::string>& arguments, const fs::path& workingDirectory,
                 const std::string& environment) {
  return runProgram(fs::path(std::u8string(u8"" QM_CLI_PATH)), arguments, workingDirectory, environment);
}

CliResult runProgram(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& workingDirectory, const std::string& environment) {
  if (!environment.empty()) throw std::logic_error("a POSIX shell environment cannot reach a Windows run");
  const TempDir capture;
  std::wstring commandLine = quoted(program.wstring());
  for (const std::string& argument : arguments) {
    commandLine += L" " + quoted(fs::path(std::u8string(argument.begin(), argument.end())).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(L"NUL", false);
  startup.hStdOutput = inheritable(capture.path() / "out", true);
  startup.hStdError = inheritable(capture.path() / "err", true);
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                       &process) != 0;
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  if (!started) throw std::runtime_error("cannot start " + program.string());
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  CliResult result;
  result.status = static_cast<int>(status);
  result.out = readFile(capture.path() / "out");
  result.err = readFile(capture.path() / "err");
  return result;
}

}  // namespace qm::test

// The Windows side of child_process.h; the POSIX one is in child_process_posix.cpp. The child's
// limits are a job object it puts itself in (boundThisProcess).
#include "platform/os/child_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

std::string lastError() { return std::system_category().message(static_cast<int>(GetLastError())); }

[[noreturn]] void cannotStart(const std::string& path, const std::string& reason) {
  throw pathFailure("cannot start", path, reason);
}

// The high half is widened before the shift, since a 32-bit value can't be shifted by 32: halves 1
// and 5 give 4294967301.
std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// One argument quoted as the C runtime's parser reads it back.
std::wstring quoted(const std::wstring& argument) {
  // The quotes are always added, so an empty argument still arrives as one and spaces don't split
  // it.
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, where each is doubled and one more escapes the
    // quote: a\"b becomes "a\\\"b". Before any other character they go out as they were.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// A handle closed when it goes out of scope.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    value = nullptr;
  }
};

}  // namespace

// System failure codes are large unsigned values kept in an int, so they are turned back and shown
// in hex: -1073741819 prints as 0xC0000005, and 3 as 0x00000003.
std::string describe(const ChildEnd& end) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(end.code));
  return std::string("exit status ") + code;
}

struct ChildProcess::Impl {
  Handle process;
  Handle input;
  Handle output;
  bool reaped = false;
};

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments)
    : impl_(std::make_unique<Impl>()) {
  const std::wstring program = pathFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) cannotStart(path, lastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) cannotStart(path, "not a regular file");

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // The child's ends close here when the constructor returns or throws. Were this process to keep
  // the write end of the output, read would never return 0.
  Handle childInput, childOutput;
  if (!CreatePipe(&childInput.value, &impl_->input.value, &inherited, 0) ||
      !CreatePipe(&impl_->output.value, &childOutput.value, &inherited, 0))
    cannotStart(path, lastError());
  // Our ends must not be inherited: a child holding the write end of its own input would never
  // read its end after closeInput.
  SetHandleInformation(impl_->input.value, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(impl_->output.value, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += quoted(pathFromUtf8(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput.value;
  startup.hStdOutput = childOutput.value;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Passing
  // program separately keeps spaces in the path from being parsed.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started))
    cannotStart(path, lastError());
  CloseHandle(started.hThread);
  impl_->process.value = started.hProcess;
}

ChildProcess::~ChildProcess() {
  if (impl_->process.value == nullptr || impl_->reaped) return;
  TerminateProcess(impl_->process.value, 1);
  // TerminateProcess returns before the child has ended, so this waits until it is gone.
  WaitForSingleObject(impl_->process.value, INFINITE);
}

bool ChildProcess::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so 3 GiB go out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(impl_->input.value, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void ChildProcess::closeInput() { impl_->input.reset(); }

std::ptrdiff_t ChildProcess::read(char* data, std::size_t size) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  // ERROR_BROKEN_PIPE means that the write end is closed, which is the normal end of the output
  // and not an error.
  if (!ReadFile(impl_->output.value, data, chunk, &got, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return static_cast<std::ptrdiff_t>(got);
}

ChildEnd ChildProcess::wait() {
  // The exit code is final only once the process has ended; before that GetExitCodeProcess gives
  // STILL_ACTIVE.
  WaitForSingleObject(impl_->process.value, INFINITE);
  impl_->reaped = true;
  ChildEnd end;
  DWORD code = 0;
  GetExitCodeProcess(impl_->process.value, &code);
  end.exited = true;
  end.code = static_cast<int>(code);
  // The exit status a job gives a process it ends at its time limit.
  end.cpuTimeUp = code == ERROR_NOT_ENOUGH_QUOTA;
  FILETIME creation{}, exited{}, kernel{}, user{};
  if (GetProcessTimes(impl_->process.value, &creation, &exited, &kernel, &user))
    end.cpuTime = std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // ticks of 100 ns
  return end;
}

void boundThisProcess(std::chrono::nanoseconds cpu, std::size_t memory) {
  // In text mode the runtime would write each \n as \r\n and change what is read in the same way.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);  // lives as long as the process
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_TIME | JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  // The limit counts units of 100 ns: 2 s is 2000000000 ns, so 20000000.
  limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = static_cast<LONGLONG>(cpu.count() / 100);
  limits.ProcessMemoryLimit = memory;
  // The limits are set before the process joins the job, so they hold from the moment it joins.
  // The first failing call stops the chain, and lastError reports that one.
  if (job == nullptr ||
      !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, GetCurrentProcess()))
    throw std::runtime_error("cannot limit this process: " + lastError());
}

}  // namespace qm

#pragma once

// Why a case is skipped in the Windows build: what it needs that Windows has not, or that
// Wine, where the Windows build's tests run, cannot make.
namespace qm::test {

inline constexpr const char* kNoFifosOnWindows = "Windows has no FIFOs in its file system";
inline constexpr const char* kNoModesOnWindows = "Windows keeps no POSIX modes, only a read-only attribute";
inline constexpr const char* kNoLinksOnWindows =
    "needs symbolic links: libstdc++ makes none on Windows and Wine's CreateSymbolicLinkW makes none";
inline constexpr const char* kNoSignalsOnWindows = "Windows has no POSIX signals to interrupt a blocked call";
inline constexpr const char* kNoProcOnWindows = "Windows has no /proc";
inline constexpr const char* kNoOtherFileSystemOnWindows =
    "needs a second file system at a known place (/dev/shm or a tmpfs mount)";
inline constexpr const char* kNoImmutableFilesOnWindows =
    "Windows has no immutable attribute that stops even an administrator";
inline constexpr const char* kNoDescriptorLimitOnWindows =
    "Windows has no per-process limit on open descriptors to lower";

}  // namespace qm::test

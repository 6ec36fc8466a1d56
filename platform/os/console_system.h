#pragma once

#include <cstddef>

// What console.cpp needs to know of the system, defined in console_posix.cpp and
// console_windows.cpp.
namespace qm::native {

// The largest write a pipe never splits (PIPE_BUF).
extern const std::size_t kWholePipeWrite;

}  // namespace qm::native

// The POSIX side of fifo.h.
#include "tests/support/fifo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qm::test {

void makeFifo(const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

}  // namespace qm::test

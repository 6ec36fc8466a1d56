// The Windows side of fifo.h.
#include "tests/support/fifo.h"

#include <gtest/gtest.h>

namespace qm::test {

void makeFifo(const std::filesystem::path& path) { FAIL() << "Windows has no FIFO to make at " << path; }

}  // namespace qm::test

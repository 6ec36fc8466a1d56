#pragma once

#include <filesystem>

namespace qm::test {

// Makes a FIFO (mode 0644) at path; a failure fails the test. Windows has none: there it fails
// the test too, so a case that needs one skips on Windows before it gets here.
void makeFifo(const std::filesystem::path& path);

}  // namespace qm::test

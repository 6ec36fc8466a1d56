#pragma once

#include <filesystem>

namespace qm::test {

// Makes the folder bin and copies the built quillmore-cli into it: the program laid out as an
// installed one, in a folder of the test's own whose library folder the test fills as it needs.
// Returns bin.
std::filesystem::path copyProgramInto(const std::filesystem::path& bin);

}  // namespace qm::test

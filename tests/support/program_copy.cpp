/*
 * Copies the built program into a folder, throwing if a quillmore-cli is already there.
 */
#include "tests/support/program_copy.h"

namespace qm::test {

std::filesystem::path copyProgramInto(const std::filesystem::path& bin) {
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(QM_CLI_PATH, bin / "quillmore-cli");
  return bin;
}

}  // namespace qm::test

// Any bytes, written as a .docx file, through both routes of docxToText (see checkDocxRoutes): a clear
// std::runtime_error is the only acceptable failure; a crash, a hang, a leak or any other exception is a
// finding.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "fuzz/docx_differential.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& path = qm::fuzz::scratchPath(".docx");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    qm::fuzz::checkDocxRoutes(path.string());
  } catch (const std::runtime_error&) {
  }
  return 0;
}

// Any bytes as the word/document.xml of an otherwise well-formed .docx, through both routes of docxToText
// (see checkDocxRoutes): this reaches the XML walk, which zip-level mutations rarely do. Only
// std::runtime_error may come out.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/docx_differential.h"
#include "fuzz/fuzz_file.h"
#include "tests/support/zip_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& path = qm::fuzz::scratchPath(".docx");
  const std::string xml(reinterpret_cast<const char*>(data), size);
  qm::test::writeZip(path, {{"word/document.xml", xml, qm::test::Compression::Store}});
  try {
    qm::fuzz::checkDocxRoutes(path.string());
  } catch (const std::runtime_error&) {
  }
  return 0;
}

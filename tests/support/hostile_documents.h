#pragma once

// Broken and hostile .docx files for the tools that read documents: each is refused by the
// document reader with a std::runtime_error naming its path.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace qm::test {

struct HostileDocument {
  std::string name;  // a file name ending in ".docx"
  std::function<void(const std::filesystem::path&)> make;
};

// A document.xml whose DTD expands one reference to 10^9 "lol"s.
inline std::string billionLaughsXml() {
  std::string dtd = "<!DOCTYPE w:document [<!ENTITY lol0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    dtd += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&lol" + std::to_string(level - 1) + ";";
    dtd += "\">";
  }
  return "<?xml version=\"1.0\"?>" + dtd + "]>" + documentXml("<w:p><w:r><w:t>&lol9;</w:t></w:r></w:p>");
}

// The files: a real document cut in half, a zip bomb (only where the zip library writes
// bzip2), a billion-laughs DTD, a folder, an empty file.
inline std::vector<HostileDocument> hostileDocuments() {
  std::vector<HostileDocument> documents{
      {"truncated.docx",
       [](const std::filesystem::path& path) {
         const std::string whole =
             readFile(std::filesystem::path(QM_FIXTURES_DIR) / "docx" / "features_pandoc.docx");
         writeFile(path, whole.substr(0, whole.size() / 2));
       }},
      {"laughs.docx",
       [](const std::filesystem::path& path) {
         writeZip(path, {{"word/document.xml", billionLaughsXml()}});
       }},
      {"folder.docx", [](const std::filesystem::path& path) { std::filesystem::create_directories(path); }},
      {"empty.docx", [](const std::filesystem::path& path) { writeFile(path, ""); }},
  };
  if (canCompress(Compression::Bzip2)) {
    documents.push_back({"bomb.docx", [](const std::filesystem::path& path) {
                           writeZip(path, {{"word/document.xml", documentXml(std::string(4u << 20, ' ')),
                                            Compression::Bzip2}});
                         }});
  }
  return documents;
}

}  // namespace qm::test

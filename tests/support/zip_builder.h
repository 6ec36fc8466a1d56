#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {

enum class Compression { Store, Deflate, Bzip2 };

struct ZipEntry {
  std::string name;
  std::string bytes;
  Compression compression = Compression::Deflate;
};

// Writes a zip archive holding entries, in order. Throws std::runtime_error on failure.
void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// Whether this build of the zip library can write entries compressed so.
bool canCompress(Compression compression);

// A w:document element around bodyXml, with the usual namespace prefixes (w, r, m, mc, wps,
// v) declared.
std::string documentXml(std::string_view bodyXml);

// Writes a minimal .docx: content types, package relationships, word/document.xml holding
// documentXml(bodyXml), then the extra entries (word/styles.xml, word/_rels/document.xml.rels...).
void writeDocx(const std::filesystem::path& path, std::string_view bodyXml, std::vector<ZipEntry> extra = {});

// A w:p paragraph of one run holding text (markup as it stands in the XML, entities escaped).
inline std::string paragraph(const std::string& text) {
  return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

}  // namespace qm::test

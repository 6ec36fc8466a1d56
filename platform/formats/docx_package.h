#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qm {

// What a DocxPackage reads at most (see DocxPackage).
struct DocxLimits {
  std::uint64_t maxPartBytes = 256ull << 20;
  std::uint64_t maxTotalBytes = 512ull << 20;
  std::uint64_t maxRatio = 1000;
  std::uint64_t ratioFloorBytes = 1ull << 20;
  // Nodes in one part (elements, attributes, text nodes and the rest an XML tree allocates, as
  // XmlNodeCount bounds them): a part with more is refused as it is read, before anything
  // builds its tree, which takes up to about 64 bytes a node. Real documents stay below: 16
  // million nodes is 250-600 MB of ordinary WordprocessingML.
  std::uint64_t maxXmlNodes = 16'000'000;
};

// Throws the failure for a file that can't be read as a .docx document, a std::runtime_error
// "cannot read PATH as a .docx document: WHY".
[[noreturn]] void refuseDocument(const std::string& path, const std::string& why);

// Read-only access to the parts of a zip package (.docx), with guards against zip bombs: a part
// is read through a bounded loop that stops at maxPartBytes, at maxTotalBytes over all reads,
// at a compression ratio above maxRatio once more than ratioFloorBytes came out, and at more
// than maxXmlNodes XML nodes. The sizes written in the archive's headers are never trusted.
class DocxPackage {
 public:
  // Opens the package at path. Throws std::runtime_error naming the path when it is missing,
  // a folder, empty, or not a zip archive.
  explicit DocxPackage(const std::string& path, DocxLimits limits = {});
  ~DocxPackage();
  DocxPackage(const DocxPackage&) = delete;
  DocxPackage& operator=(const DocxPackage&) = delete;

  // The bytes of the part with this name ("word/document.xml"), nullopt when there is none.
  // Throws std::runtime_error naming the path and the part when it can't be read or breaks a
  // limit.
  std::optional<std::string> read(const std::string& partName);

  const std::string& path() const { return path_; }
  const DocxLimits& limits() const { return limits_; }

 private:
  struct Archive;
  std::string path_;
  DocxLimits limits_;
  std::uint64_t totalRead_ = 0;
  std::unique_ptr<Archive> archive_;
};

}  // namespace qm

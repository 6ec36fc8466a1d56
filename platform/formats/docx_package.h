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
  // Tags ("<") in one part: a part with more is refused as it is read, before anything builds
  // its XML tree, whose memory grows with the number of nodes (at most about 50 bytes a tag).
  // Real documents stay below: 16 million tags is 250-600 MB of ordinary WordprocessingML.
  std::uint64_t maxXmlTags = 16'000'000;
};

// Read-only access to the parts of a zip package (.docx), with guards against zip bombs: a part
// is read through a bounded loop that stops at maxPartBytes, at maxTotalBytes over all reads,
// at a compression ratio above maxRatio once more than ratioFloorBytes came out, and at more
// than maxXmlTags tags. The sizes written in the archive's headers are never trusted.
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

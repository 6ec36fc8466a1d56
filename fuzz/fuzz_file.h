#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace qm::fuzz {

// A path under the temporary folder, the same for the whole run, unique to this process.
inline const std::filesystem::path& scratchPath(const std::string& ending) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qm-fuzz-" + std::to_string(std::random_device{}()) + ending);
  return path;
}

}  // namespace qm::fuzz

#pragma once

#include <filesystem>

namespace qm {

// The running executable's path, or an empty path when the system doesn't tell it.
std::filesystem::path executablePath();

}  // namespace qm

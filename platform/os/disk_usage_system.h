#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What disk_usage.cpp needs of the platform: disk_usage_posix.cpp and disk_usage_windows.cpp
// define it.
namespace qm {

// The bytes the regular file at path (a link followed) holds on its disk, or nothing when it
// can't be looked at.
std::optional<std::uintmax_t> storedBytesOf(const std::string& path);

}  // namespace qm

#pragma once

#include <cstdint>
#include <string>

namespace qm {

// The room the files of the entry at path take on their disk: the blocks each holds, so a file
// with holes counts as it is stored, not by its size. Links are followed as the tree copier
// follows them (a folder reached again below itself is not counted again); what can't be read
// counts nothing, since the copy itself then fails and says so.
std::uintmax_t storedSizeOf(const std::string& path);

// The room free, for the user running the program, on the file system that holds path, or the
// nearest folder above it that exists. Where that can't be told, the largest value, so that no
// check refuses on a guess.
std::uintmax_t freeSpaceAt(const std::string& path);

}  // namespace qm

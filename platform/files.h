#pragma once

#include <string>
#include <vector>

namespace qm {

// The names of the entries directly inside folder (hidden ones included), in the order the
// file system gives them. Throws std::filesystem::filesystem_error naming the folder.
std::vector<std::string> listNames(const std::string& folder);

// True when anything, a dangling link included, is at path.
bool somethingAt(const std::string& path);

// Moves the entry at from to the new path to, which must not exist: an existing entry is
// never replaced. Across file systems the entry is copied whole and only then deleted.
// Throws std::filesystem::filesystem_error naming both paths.
void moveEntry(const std::string& from, const std::string& to);

}  // namespace qm

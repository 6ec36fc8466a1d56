#pragma once

#include <string>
#include <string_view>

// What files.cpp needs of the platform: files_posix.cpp and files_windows.cpp define it.
namespace qm {

// The characters that end the folder part of a path: "/" on POSIX, "/" and "\" on Windows.
std::string_view pathSeparators();

// Renames from to to, replacing what is at to. Throws qm::FileError naming both paths.
void renameReplacing(const std::string& from, const std::string& to);

}  // namespace qm

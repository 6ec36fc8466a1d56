#pragma once

#include <string>

// What private_folder.cpp needs of the platform: private_folder_posix.cpp and
// private_folder_windows.cpp define it.
namespace qm {

// Makes a new folder in the user's temporary folder, readable only by the user, named prefix
// and characters no one else holds, and returns its path as UTF-8 text. Throws
// std::filesystem::filesystem_error naming the temporary folder when it can't.
std::string makePrivateFolder(const std::string& prefix);

}  // namespace qm

/*
 * Ties a temporary folder's life to an object's.
 */
#include "platform/os/private_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/os/private_folder_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

PrivateFolder::PrivateFolder() : path_(makePrivateFolder("quillmore-")) {}

PrivateFolder::~PrivateFolder() {
  // The error_code overload reports failures without throwing; the destructor ignores them.
  std::error_code ignored;
  std::filesystem::remove_all(pathFromUtf8(path_), ignored);
}

}  // namespace qm

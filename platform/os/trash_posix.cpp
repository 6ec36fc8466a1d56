// The desktop's Trash through GIO, which keeps it as freedesktop.org lays it out (the home
// Trash, and the per-mount .Trash-UID folders of other mounts).
#include "platform/os/trash.h"

#include <gio/gio.h>

#include "platform/os/utf8_path.h"

namespace qm {

std::string moveToTrash(const std::string& path) {
  GFile* file = g_file_new_for_path(pathFromUtf8(path).c_str());
  GError* failure = nullptr;
  const gboolean trashed = g_file_trash(file, nullptr, &failure);
  g_object_unref(file);
  if (trashed) return {};
  std::string why = failure != nullptr ? failure->message : "the Trash refused it";
  if (failure != nullptr) g_error_free(failure);
  return why;
}

}  // namespace qm

#include "shell/font_list_loader.h"

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

namespace qm {

FontListLoader::FontListLoader() {
  try {
    loader_ = std::thread([] { static_cast<void>(QFontDatabase::families()); });
  } catch (const std::system_error&) {
    // No thread: the list is made when the first text needs it.
  }
}

FontListLoader::~FontListLoader() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace qm

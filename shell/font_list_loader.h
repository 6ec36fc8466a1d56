#pragma once

#include <thread>

namespace qm {

// Makes the toolkit's list of the system's fonts on a thread of its own, while the window is
// built up to its first text: Qt lists every font once, before it matches the first font
// asked for, and guards the list with a lock of its own, so a text laid out meanwhile waits for
// the list as it would have waited for its making. Made after QApplication; ends before it.
class FontListLoader {
 public:
  FontListLoader();
  ~FontListLoader();
  FontListLoader(const FontListLoader&) = delete;
  FontListLoader& operator=(const FontListLoader&) = delete;

 private:
  std::thread loader_;
};

}  // namespace qm

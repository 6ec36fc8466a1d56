#pragma once

#include <thread>

namespace qm {

// Loads the system's font configuration on a thread of its own while the program does other
// work. On Linux that is fontconfig's configuration files and caches, some 9 ms, which the
// toolkit would otherwise load on the main thread before it lays out its first text; once
// loaded, the toolkit's own load finds them and returns at once. The fonts found are the same.
// Windows has no such configuration to load: there it does nothing. A thread that can't be
// started leaves the load to the toolkit.
class FontConfigLoader {
 public:
  FontConfigLoader();
  ~FontConfigLoader() { wait(); }
  FontConfigLoader(const FontConfigLoader&) = delete;
  FontConfigLoader& operator=(const FontConfigLoader&) = delete;

  // Waits for the load to end.
  void wait() {
    if (loader_.joinable()) loader_.join();
  }

 private:
  std::thread loader_;
};

}  // namespace qm

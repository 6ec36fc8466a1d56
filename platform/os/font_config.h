#pragma once

namespace qm {

// Loads the system's font configuration. On Linux that is fontconfig's configuration files and
// caches, some 9 ms, which the toolkit would otherwise load on the main thread before it lays out
// its first text; loaded beforehand (on a thread, beside the toolkit's start), the toolkit's own
// load finds them and returns at once. The fonts found are the same. Windows has no such
// configuration to load: there it does nothing. A failed load is the toolkit's to report when it
// loads the configuration itself.
void loadFontConfiguration();

}  // namespace qm

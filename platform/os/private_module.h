#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/os/file_error.h"
#include "platform/os/private_library.h"
#include "platform/os/shared_module.h"

namespace qm {

// A module of ours in the programs' own library folder, opened on first use: its one exported
// function returns its entry table, a Table whose first member is `int version`. The version
// changes whenever the table or the types it passes change, so that a module from another build
// is refused instead of called.
template <typename Table>
class PrivateModule {
 public:
  // name: how a failure calls the module ("capture module"); fileName: its file in the folder
  // folderFromBin (privateLibraryPath); entry: its exported function; version: the version of
  // the table this program was built with.
  constexpr PrivateModule(const char* name, const char* folderFromBin, const char* fileName,
                          const char* entry, int version)
      : name_(name), folderFromBin_(folderFromBin), fileName_(fileName), entry_(entry), version_(version) {}

  // The module's table, opened on the first call; any thread may call it, and once the module is
  // open a call costs one atomic load. Throws std::runtime_error "cannot load the NAME PATH:
  // REASON" when the module is missing or unusable; a failed load is tried again on the next
  // call: the user may have put the module back.
  const Table& table() {
    if (const Table* loaded = loaded_.load(std::memory_order_acquire)) return *loaded;
    const std::lock_guard lock(loading_);
    const Table* loaded = loaded_.load(std::memory_order_relaxed);
    if (loaded == nullptr) {
      loaded = &load();
      loaded_.store(loaded, std::memory_order_release);
    }
    return *loaded;
  }

 private:
  const Table& load() const {
    const std::string path = privateLibraryPath(folderFromBin_, fileName_);
    try {
      using Entry = const Table* (*)();
      const auto entry = reinterpret_cast<Entry>(sharedModuleSymbol(path, entry_));
      const Table* table = entry();
      if (table == nullptr || table->version != version_) {
        throw std::runtime_error("it belongs to another version of the program");
      }
      return *table;
    } catch (const std::runtime_error& failure) {
      throw pathFailure(std::string("cannot load the ") + name_, path, failure.what());
    }
  }

  const char* name_;
  const char* folderFromBin_;
  const char* fileName_;
  const char* entry_;
  int version_;
  std::mutex loading_;
  std::atomic<const Table*> loaded_{nullptr};
};

}  // namespace qm

// A stop asked for during a backup or an organize (Esc at a refresh, Ctrl+C between entries).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/meddling_host.h"
#include "tests/support/temp_dir.h"
#include "tools/folder/backup.h"
#include "tools/folder/organizer.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Five files a.txt .. e.txt, each holding its own name.
std::vector<std::string> fiveFiles(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) writeFile(folder / name, name);
  return listNames(folder.string());
}

// Stopped at the third refresh, the backup has copied the first two entries whole, ends with the
// bar stopped and a "Stopped" box naming what it did, and keeps its incomplete folder.
TEST(FolderStop, BackupStoppedAtARefreshKeepsTheEntriesCopiedWhole) {
  TempDir dir;
  const std::vector<std::string> listed = fiveFiles(dir.path() / "src");
  const std::string source = (dir.path() / "src").string();
  const std::string backup = dir.str() + "/copy";
  StoppingHost host(3);

  backUP("copy", dir.str(), source, host);

  EXPECT_EQ(host.traces(), std::vector<std::string>{});
  const std::vector<std::string> events = host.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "bar: stop");
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"stopped: Backup: Stopped: copied 2 of 5 entries of " +
                                                   source + "; the backup in " + backup + " is incomplete"});
  std::vector<std::string> copied{listed[0], listed[1]};
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(treeOf(backup), copied);
  for (const std::string& name : copied) EXPECT_EQ(readFile(fs::path(backup) / name), name);
}

// Stopped before its third entry, the organizer has moved two entries whole, left the rest, and
// closed its journal so that the stopped run can be undone.
TEST(FolderStop, OrganizeStoppedBetweenEntriesCanBeUndone) {
  TempDir dir;
  const std::vector<std::string> listed = fiveFiles(dir.path());
  StoppingHost host(3);

  directoryEdit(dir.str(), host);

  EXPECT_EQ(host.traces(), (std::vector<std::string>{"Moved: " + listed[0], "Moved: " + listed[1]}));
  EXPECT_EQ(host.boxes(), std::vector<std::string>{
                              "stopped: Organize Folder: Stopped: moved 2 of 5 entries of " + dir.str()});
  EXPECT_FALSE(host.offeredUndo().empty());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const fs::path at = i < 2 ? dir.path() / "Text_Files" / listed[i] : dir.path() / listed[i];
    EXPECT_EQ(readFile(at), listed[i]) << at;
  }
}

}  // namespace
}  // namespace qm::test

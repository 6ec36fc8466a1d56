// The backup under real faults: a full disk, entries its user may not read, an entry that
// vanished after the listing, awkward names and a crowded folder.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/completed_lines.h"
#include "tests/support/meddling_host.h"
#ifndef _WIN32
#include "tests/support/read_watch.h"
#endif
#include "tests/support/recording_host.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_skips.h"
#include "tools/folder/backup.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

#ifndef _WIN32
std::uintmax_t blocksOf(const fs::path& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uintmax_t>(status.st_blocks) : 0;
}
#endif

// The disk, with room for the backup when it starts, fills during a file (another writer took
// the room): the run ends unhandled with no closing box and the bar left running; the folders
// listed before it are copied whole, the file that did not fit is not left half-written, and
// the source is untouched.
TEST(BackupFaults, FullDiskEndsTheRunAndKeepsWhatWasCopied) {
  SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  for (const char* name : {"a", "b", "c", "d", "e"}) writeFile(dir.path() / "data" / name / "small", name);
  writeFile(dir.path() / "data" / "big", std::string(128u << 10, 'x'));
  const std::vector<std::string> before = treeOf(dir.path());
  const std::vector<std::string> listed = listNames(dir / "data");
  MeddlingHost host([&disk](int refresh) {
    if (refresh == 1) fillDisk(disk.path(), 64u << 10);
  });

  EXPECT_THROW(backUP("bk", disk.path().string(), dir / "data", host), fs::filesystem_error);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{});
  EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "bar: stop"), 0);
  std::vector<std::string> copied;
  for (auto entry = listed.begin(); *entry != "big"; ++entry) {
    copied.push_back(*entry + "/");
    copied.push_back(*entry + "/small");
  }
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(treeOf(disk.path() / "bk"), copied);
  EXPECT_EQ(treeOf(dir.path()), before);
  EXPECT_EQ(treeOf(disk.path()).front(), "bk/");
}

// Where the copy can't be made as an unnamed file (here quillmore-cli runs with /proc hidden,
// through which such a file is named), it is made under its name, and removed again when the
// disk fills part-way through it.
TEST(BackupFaults, FullDiskLeavesNoHalfFileWhereNoUnnamedFileCanBeMade) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer in quillmore-cli needs /proc";
#endif
  SmallDisk disk(48u << 10);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  const std::string withoutProc =
      "unshare --mount --propagation private sh -c 'umount -l /proc && exec \"$@\"' sh";
  if (std::system((withoutProc + " true 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "needs unshare to hide /proc";
  TempDir dir;
  writeFile(dir.path() / "data" / "big", std::string(32u << 20, 'x'));

  const std::optional<CliResult> filled =
      runCliWhileTheDiskFills(disk.path(), dir.path() / "data" / "big",
                              {"backup", "bk", disk.path().string(), dir / "data"}, withoutProc);
  if (!filled) GTEST_SKIP() << "the copy outran the other writer every time";
  const CliResult& result = *filled;

  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
  EXPECT_EQ(treeOf(disk.path()), (std::vector<std::string>{"bk/", "zz-filler"}));
}

// A file that is mostly holes is copied as it is, holes and all: its backup fits on a disk far
// smaller than its size, with the same size and bytes, taking about the room of its data.
TEST(BackupFaults, SparseFileStaysSparse) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no holes the way a tmpfs does, and no tmpfs to mount";
#else
  SmallDisk disk(1024);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  const fs::path sparse = dir.path() / "data" / "disk.img";
  constexpr std::uintmax_t kSize = std::uintmax_t{64} << 20;
  {
    fs::create_directories(sparse.parent_path());
    std::ofstream out(sparse, std::ios::binary);
    out << std::string(4096, 'h');
    out.seekp(32 << 20);
    out << std::string(4096, 'm');
  }
  fs::resize_file(sparse, kSize);
  if (blocksOf(sparse) * 512 >= kSize) GTEST_SKIP() << "the temporary folder's file system keeps no holes";
  RecordingHost host;

  backUP("bk", disk.path().string(), dir / "data", host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{kBackupCompleted});
  const fs::path copy = disk.path() / "bk" / "disk.img";
  EXPECT_EQ(fs::file_size(copy), kSize);
  EXPECT_TRUE(readFile(copy) == readFile(sparse));
  EXPECT_LE(blocksOf(copy) * 512, std::uintmax_t{64} << 10);
#endif
}

// A link whose file is removed between the listing and the copy (made here as a link to a
// file that is gone) ends the run unhandled, naming the link.
TEST(BackupFaults, LinkToAVanishedFileEndsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << kNoLinksOnWindows;
#else
  TempDir dir;
  writeFile(dir.path() / "data" / "kept", "k");
  writeFile(dir.path() / "gone", "g");
  fs::create_symlink(dir.path() / "gone", dir.path() / "data" / "link");
  fs::remove(dir.path() / "gone");
  RecordingHost host;

  try {
    backUP("bk", dir / "dest", dir / "data", host);
    ADD_FAILURE() << "no failure";
  } catch (const fs::filesystem_error& failure) {
    EXPECT_NE(std::string(failure.what()).find(dir / "data/link"), std::string::npos) << failure.what();
  }
  EXPECT_EQ(host.boxes(), std::vector<std::string>{});
#endif
}

// Entries nobody may read or write, where root would get through: each ends the run.
const NobodyCase kBackupAsNobody[] = {
    // A file its reader may not open ends the run: exit 1, the failure names the file, no
    // closing box, and the entries listed before it are in the backup.
    {"UnreadableFileEndsTheRunAndKeepsWhatWasCopied",
     [](const TempDir& dir) {
       fs::permissions(dir.path(), fs::perms::all);
       for (const char* name : {"a.txt", "b.txt", "secret", "c.txt", "d.txt"}) {
         writeFile(dir.path() / "data" / name, name);
       }
       fs::permissions(dir.path() / "data" / "secret", fs::perms::none);
       fs::create_directory(dir.path() / "dest");
       fs::permissions(dir.path() / "dest", fs::perms::all);
       return std::vector<std::string>{"backup", "bk", dir / "dest", dir / "data"};
     },
     [](const TempDir& dir, const CliResult& result) {
       const std::vector<std::string> listed = listNames(dir / "data");
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_EQ(result.out, "");
       EXPECT_NE(result.err.find(dir / "data/secret"), std::string::npos) << result.err;
       EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
       // The source is opened before its copy is created, so the unreadable file leaves no trace.
       std::vector<std::string> expected(listed.begin(), std::find(listed.begin(), listed.end(), "secret"));
       std::sort(expected.begin(), expected.end());
       EXPECT_EQ(treeOf(dir.path() / "dest" / "bk"), expected);
     }},
    // A sub-folder its user may not read ends the run unhandled, naming it.
    {"UnreadableFolderEndsTheRun",
     [](const TempDir& dir) {
       fs::permissions(dir.path(), fs::perms::all);
       writeFile(dir.path() / "data" / "closed" / "inside", "i");
       fs::permissions(dir.path() / "data", fs::perms::all);
       fs::permissions(dir.path() / "data" / "closed", fs::perms::owner_all);
       fs::create_directory(dir.path() / "dest");
       fs::permissions(dir.path() / "dest", fs::perms::all);
       return std::vector<std::string>{"backup", "bk", dir / "dest", dir / "data"};
     },
     [](const TempDir& dir, const CliResult& result) {
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_NE(result.err.find(dir / "data/closed"), std::string::npos) << result.err;
       EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
       EXPECT_EQ(treeOf(dir.path() / "data"), (std::vector<std::string>{"closed/", "closed/inside"}));
     }},
    // A destination its user may not write ends the run before anything is copied.
    {"DestinationThatCannotBeWrittenEndsTheRun",
     [](const TempDir& dir) {
       fs::permissions(dir.path(), fs::perms::all);
       writeFile(dir.path() / "data" / "file", "f");
       fs::permissions(dir.path() / "data", fs::perms::all);
       fs::permissions(dir.path() / "data" / "file", fs::perms::all);
       fs::create_directory(dir.path() / "dest");
       return std::vector<std::string>{"backup", "bk", dir / "dest", dir / "data"};
     },
     [](const TempDir& dir, const CliResult& result) {
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_NE(result.err.find(dir / "dest/bk"), std::string::npos) << result.err;
       EXPECT_TRUE(fs::is_empty(dir.path() / "dest"));
     }},
};

using BackupAsNobody = AsNobodyCases;
TEST_P(BackupAsNobody, EndsTheRun) { runCase(); }
INSTANTIATE_TEST_SUITE_P(Cases, BackupAsNobody, testing::ValuesIn(kBackupAsNobody), AsNobodyCases::label);

// Names with spaces, line breaks, bytes that are not UTF-8 and 255 bytes, and a folder of
// 10,000 entries, are copied with their names and bytes intact.
TEST(BackupFaults, AwkwardNamesAndACrowdedFolderAreCopiedWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16 without line breaks or trailing spaces";
#else
  TempDir dir;
  const std::vector<std::string> names{"with spaces ",        "line\nbreak", "latin1-\xE9t\xE9", "\xFF\xFE",
                                       std::string(255, 'n'), "-dash",       " leading"};
  for (const std::string& name : names) writeFile(dir.path() / "data" / name, name);
  for (int i = 0; i < 10000; ++i)
    writeFile(dir.path() / "data" / "crowd" / std::to_string(i), std::to_string(i));
  fs::create_directory(dir.path() / "data" / (std::string(255, 'd')));
  writeFile(dir.path() / "data" / std::string(255, 'd') / std::string(255, 'f'), "deep");
  RecordingHost host;

  backUP("bk", dir / "dest", dir / "data", host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{kBackupCompleted});
  EXPECT_EQ(treeOf(dir.path() / "dest" / "bk"), treeOf(dir.path() / "data"));
  for (const std::string& name : names) EXPECT_EQ(readFile(dir.path() / "dest" / "bk" / name), name);
  EXPECT_EQ(readFile(dir.path() / "dest" / "bk" / "crowd" / "9999"), "9999");
#endif
}

// A file removed after the listing, just before its turn, ends the run unhandled naming it;
// the entries before it are copied.
TEST(BackupFaults, FileRemovedDuringTheRunEndsIt) {
  TempDir dir;
  for (const char* name : {"a", "b", "c", "d"}) writeFile(dir.path() / "data" / name, name);
  const std::vector<std::string> listed = listNames(dir / "data");
  const std::string& vanishing = listed[2];
  MeddlingHost host([&](int refresh) {
    if (refresh == 3) fs::remove(dir.path() / "data" / vanishing);
  });

  try {
    backUP("bk", dir / "dest", dir / "data", host);
    ADD_FAILURE() << "no failure";
  } catch (const fs::filesystem_error& failure) {
    EXPECT_NE(std::string(failure.what()).find(dir / "data/" + vanishing), std::string::npos)
        << failure.what();
  }
  EXPECT_EQ(host.boxes(), std::vector<std::string>{});
  std::vector<std::string> copied(listed.begin(), listed.begin() + 2);
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(treeOf(dir.path() / "dest" / "bk"), copied);
}

struct ChangingFile {
  const char* label;
  std::function<void(const fs::path& file, const std::atomic<bool>& done)> meddle;
  std::size_t copiedBytes;  // of the file's first contents
};

// A file that grows, or is cut short, once its copy has begun: the copy holds never more than
// the file had at the start, nor any byte the file no longer holds, and the run names the file
// as changed. The copy goes to another file system, where it is read in pieces.
TEST(BackupFaults, AFileThatChangesWhileCopiedIsToldAndNeverMixed) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a tmpfs to mount and inotify to act when a file is read";
#else
  constexpr std::size_t kSize = 32u << 20;
  const ChangingFile rows[] = {
      {"Grows",
       [](const fs::path& file, const std::atomic<bool>& done) {
         std::ofstream grow(file, std::ios::app | std::ios::binary);
         const std::string more(64 * 1024, 'g');
         for (std::size_t written = 0; !done && written < (256u << 20); written += more.size())
           grow << more << std::flush;
       },
       kSize},
      {"IsCutShort", [](const fs::path& file, const std::atomic<bool>&) { fs::resize_file(file, 1u << 20); },
       1u << 20},
  };
  for (const ChangingFile& row : rows) {
    SCOPED_TRACE(row.label);
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
    TempDir dir;
    std::string contents(kSize, 'c');
    for (std::size_t i = 0; i < kSize; i += 4096) contents[i] = static_cast<char>('a' + i / 4096 % 26);
    const fs::path file = dir.path() / "data" / "log";
    writeFile(file, contents);
    RecordingHost host;
    {
      const ReadWatch watch(file, [&](const std::atomic<bool>& done) { row.meddle(file, done); });
      backUP("bk", disk.path().string(), dir / "data", host);
    }

    EXPECT_EQ(host.boxes(), std::vector<std::string>{"failed: Backup: Failed on " + file.string() +
                                                     ":\nfile changed as we read it"});
    const std::string copy = readFile(disk.path() / "bk" / "log");
    EXPECT_TRUE(copy == contents.substr(0, row.copiedBytes)) << copy.size() << " bytes copied";
  }
#endif
}

// A file of /sys says it holds a page, and holds a few bytes: the copy holds those bytes.
TEST(BackupFaults, AFileWhoseSizeIsAGuessIsCopiedAsItIs) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a Linux file whose size is a guess (/sys) and a link to it";
#else
  const fs::path system = "/sys/devices/system/cpu/online";
  if (!fs::exists(system)) GTEST_SKIP() << "needs " << system;
  TempDir dir;
  fs::create_directory(dir.path() / "data");
  fs::create_symlink(system, dir.path() / "data" / "online");
  RecordingHost host;

  backUP("bk", dir / "dest", dir / "data", host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{kBackupCompleted});
  EXPECT_EQ(readFile(dir.path() / "dest" / "bk" / "online"), readFile(system));
#endif
}

// A backup that can't fit on its disk is refused before anything is made, naming what it needs
// (the room its files take, holes not counted) and what is free; one that fits is copied.
TEST(BackupFaults, ABackupThatCannotFitIsRefusedNamingBothFigures) {
  SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  writeFile(dir.path() / "data" / "big", std::string(1u << 20, 'x'));
  writeFile(dir.path() / "fits" / "small", std::string(100u << 10, 's'));
  const std::string destination = disk.path().string();

  RecordingHost tooBig;
  backUP("bk", destination, dir / "data", tooBig);
  RecordingHost fits;
  backUP("bk", destination, dir / "fits", fits);

  EXPECT_EQ(tooBig.events(),
            std::vector<std::string>{"info: Backup: The backup needs 1.0 MB but only 262.1 kB are "
                                     "free on " +
                                     destination});
  EXPECT_TRUE(tooBig.inputRefused());
  EXPECT_EQ(fits.boxes(), std::vector<std::string>{kBackupCompleted});
  EXPECT_EQ(treeOf(disk.path()), (std::vector<std::string>{"bk/", "bk/small"}));
}

}  // namespace
}  // namespace qm::test

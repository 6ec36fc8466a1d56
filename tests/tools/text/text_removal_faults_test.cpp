// The text removal under real faults: a full disk, a source its user may not read, and
// broken or hostile documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/hostile_documents.h"
#include "tests/support/recording_host.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tools/text/text_removal.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The closing box of a run that failed on the source named name, with the one report's reason.
std::string failedBox(const RecordingHost& host, const std::string& name) {
  return "failed: Remove Text: Failed on " + name + ":\n" +
         (host.failures().empty() ? "" : host.failures()[0]);
}

// The last events of a run whose guard caught a failure, the report itself checked apart.
std::vector<std::string> lastEvents(const RecordingHost& host, std::size_t count) {
  const std::vector<std::string>& events = host.events();
  std::vector<std::string> last(events.end() - static_cast<std::ptrdiff_t>(std::min(count, events.size())),
                                events.end());
  for (std::string& event : last) {
    if (event.starts_with("failure: ")) event = "failure";
  }
  return last;
}

// The result can't be written in full: the guard reports it, the run still closes, the
// source and everything beside it stay as they were, and the disk holds only the output.
TEST(TextRemovalFaults, FullDiskIsCaughtByTheGuardAndTheRunCompletes) {
  SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "the cat sat on line " + std::to_string(i) + "\n";
  writeFile(dir.path() / "notes.txt", lines);
  writeFile(dir.path() / "beside.txt", "untouched");
  const std::vector<std::string> before = treeOf(dir.path());
  RecordingHost host;

  removeFromText("cat", dir / "notes.txt", (disk.path() / "out").string(), host);

  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find((disk.path() / "out.txt").string()), std::string::npos)
      << host.failures()[0];
  EXPECT_EQ(lastEvents(host, 4), (std::vector<std::string>{"failure", "trace: didn't work", "bar: stop",
                                                           failedBox(host, "notes.txt")}));
  EXPECT_EQ(treeOf(dir.path()), before);
  EXPECT_EQ(readFile(dir.path() / "notes.txt"), lines);
  EXPECT_EQ(treeOf(disk.path()), std::vector<std::string>{"out.txt"});
}

// A document whose text does not fit: the extracted text can't be written, the outer guard
// reports it, no result document is made, and the closing box names it.
TEST(TextRemovalFaults, FullDiskDuringADocumentEndsInTheOuterGuard) {
  SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << "needs root and the right to mount a small tmpfs";
  TempDir dir;
  std::string body;
  for (int i = 0; i < 4000; ++i)
    body += "<w:p><w:r><w:t>paragraph " + std::to_string(i) + " of the cat</w:t></w:r></w:p>";
  writeDocx(dir.path() / "long.docx", body);
  RecordingHost host;

  removeFromText("cat", dir / "long.docx", (disk.path() / "out").string(), host);

  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_EQ(lastEvents(host, 4), (std::vector<std::string>{"failure", "trace: didn't work ", "bar: stop",
                                                           failedBox(host, "long.docx")}));
  EXPECT_FALSE(fs::exists(disk.path() / "outfixed.docx"));
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"long.docx"});
}

// Each broken or hostile document fails in the outer guard naming it; the run closes and
// leaves only the empty chosen + ".txt". A folder named like a document can't be opened at
// all: the run ends there, before anything is created.
TEST(TextRemovalFaults, HostileDocumentsFailInTheOuterGuard) {
  for (const HostileDocument& document : hostileDocuments()) {
    SCOPED_TRACE(document.name);
    TempDir dir;
    document.make(dir.path() / document.name);
    RecordingHost host;
    const std::string chosen = dir / "out";

    if (fs::is_directory(dir.path() / document.name)) {
      EXPECT_THROW(removeFromText("x", dir / document.name, chosen, host), std::runtime_error);
      EXPECT_EQ(host.events(), std::vector<std::string>{});
      EXPECT_FALSE(fs::exists(chosen + ".txt"));
      continue;
    }
    removeFromText("x", dir / document.name, chosen, host);

    ASSERT_EQ(host.failures().size(), 1u);
    EXPECT_NE(host.failures()[0].find(dir / document.name), std::string::npos) << host.failures()[0];
    EXPECT_EQ(host.events(),
              (std::vector<std::string>{"bar: start", "failure: " + host.failures()[0], "trace: didn't work ",
                                        "bar: stop", failedBox(host, document.name)}));
    EXPECT_EQ(readFile(chosen + ".txt"), "");
    EXPECT_EQ(treeOf(dir.path()).size(), 2u);
  }
}

// A chosen name of 250 bytes: chosen + ".txt" still fits the 255-byte limit of a name, but
// chosen + "fixed.txt" does not. The inner guard reports it with "didn work", the extracted
// text stays in chosen + ".txt", and the closing box names the document.
TEST(TextRemovalFaults, NameTooLongForTheIntermediateFileFailsInTheInnerGuard) {
  TempDir dir;
  writeDocx(dir.path() / "notes.docx", "<w:p><w:r><w:t>the cat sat</w:t></w:r></w:p>");
  const std::string chosen = dir / std::string(250, 'n');
  RecordingHost host;

  removeFromText("cat", dir / "notes.docx", chosen, host);

  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_EQ(lastEvents(host, 4), (std::vector<std::string>{"failure", "trace: didn work", "bar: stop",
                                                           failedBox(host, "notes.docx")}));
  EXPECT_EQ(readFile(chosen + ".txt"), "the cat sat");
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{std::string(250, 'n') + ".txt", "notes.docx"}));
}

// A chosen name of 252 bytes: chosen + ".txt" can't be made at all, so the run ends
// unhandled before anything is shown or created.
TEST(TextRemovalFaults, NameTooLongForTheOutputEndsTheRun) {
  TempDir dir;
  writeFile(dir.path() / "notes.txt", "the cat\n");
  RecordingHost host;

  EXPECT_ANY_THROW(removeFromText("cat", dir / "notes.txt", dir / std::string(252, 'n'), host));

  EXPECT_EQ(host.boxes(), std::vector<std::string>{});
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"notes.txt"});
}

// Files nobody may read or places nobody may write, where root would get through: each ends
// the run unhandled with nothing created.
const NobodyCase kTextRemovalAsNobody[] = {
    // A source its user may not read ends the run before anything is created.
    {"UnreadableSourceEndsTheRunWithNothingCreated",
     [](const TempDir& dir) {
       fs::permissions(dir.path(), fs::perms::all);
       writeFile(dir.path() / "secret.txt", "the cat\n");
       fs::permissions(dir.path() / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
       return std::vector<std::string>{"remove-text", "cat", dir / "secret.txt", dir / "out"};
     },
     [](const TempDir& dir, const CliResult& result) {
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_NE(result.err.find(dir / "secret.txt"), std::string::npos) << result.err;
       EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
       EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"secret.txt"});
     }},
    // Where the chosen folder may not be written, chosen + ".txt" can't be created.
    {"ChosenFolderThatCannotBeWrittenEndsTheRun",
     [](const TempDir& dir) {
       fs::permissions(dir.path(), fs::perms::all);
       writeFile(dir.path() / "notes.txt", "the cat\n");
       fs::permissions(dir.path() / "notes.txt", fs::perms::all);
       fs::create_directory(dir.path() / "locked");
       fs::permissions(dir.path() / "locked",
                       fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
       return std::vector<std::string>{"remove-text", "cat", dir / "notes.txt", dir / "locked/out"};
     },
     [](const TempDir& dir, const CliResult& result) {
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_NE(result.err.find(dir / "locked/out.txt"), std::string::npos) << result.err;
       EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
       EXPECT_TRUE(fs::is_empty(dir.path() / "locked"));
     }},
};

using TextRemovalAsNobody = AsNobodyCases;
TEST_P(TextRemovalAsNobody, EndsTheRun) { runCase(); }
INSTANTIATE_TEST_SUITE_P(Cases, TextRemovalAsNobody, testing::ValuesIn(kTextRemovalAsNobody),
                         AsNobodyCases::label);

}  // namespace
}  // namespace qm::test

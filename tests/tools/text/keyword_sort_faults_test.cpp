// The keyword sort under real faults: hostile documents, awkward names, files and folders its
// user may not read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/completed_lines.h"
#include "tests/support/hostile_documents.h"
#include "tests/support/meddling_host.h"
#include "tests/support/recording_host.h"
#include "tests/support/run_together.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tools/text/keyword_sort.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The one box of a run in which count entries failed: it names how many and holds the
// reasons of the first three, as reported.
void expectFailedBox(const RecordingHost& host, std::size_t count) {
  ASSERT_EQ(host.boxes().size(), 1u);
  const std::string box = host.boxes()[0];
  EXPECT_TRUE(box.starts_with("failed: Text Scanner: " + std::to_string(count) + " entries failed")) << box;
  for (std::size_t i = 0; i < host.failures().size() && i < 3; ++i) {
    EXPECT_NE(box.find(": " + host.failures()[i] + (i + 1 < count && i < 2 ? "\n" : "")), std::string::npos)
        << box;
  }
}

// The folder to search, and beside it the working directory the runs start in: the temporary
// files go to a private folder under $TMPDIR, so nothing may appear in it.
class KeywordSortFaults : public testing::Test {
 protected:
  KeywordSortFaults() {
    fs::create_directories(folder_);
    fs::create_directories(work_);
  }

  TempDir dir_;
  fs::path folder_ = dir_.path() / "folder";
  fs::path work_ = dir_.path() / "work";
};

// Every hostile document is reported and stays (a folder named like one is passed over);
// the run goes on to the end and moves the file that holds the term.
TEST_F(KeywordSortFaults, HostileDocumentsStayAndTheRunGoesOn) {
  const std::vector<HostileDocument> documents = hostileDocuments();
  std::vector<std::string> expected{"found/", "found/good.txt"};
  std::size_t files = 0;
  for (const HostileDocument& document : documents) {
    document.make(folder_ / document.name);
    expected.push_back(document.name + (fs::is_directory(folder_ / document.name) ? "/" : ""));
    files += fs::is_regular_file(folder_ / document.name) ? 1u : 0u;
  }
  writeFile(folder_ / "good.txt", "a pear");
  std::sort(expected.begin(), expected.end());
  RecordingHost host;
  ScopedWorkingDirectory inWork(work_);

  searchWords("pear", "found", folder_.string(), host);

  EXPECT_EQ(treeOf(folder_), expected);
  EXPECT_EQ(host.failures().size(), files);
  for (const std::string& failure : host.failures())
    EXPECT_NE(failure.find(folder_.string()), std::string::npos);
  expectFailedBox(host, files);
  EXPECT_TRUE(fs::is_empty(work_)) << "something was written to the working directory";
}

// A file of the given size of NULs (sparse where the file system allows), then tail.
void writeLargeFile(const fs::path& path, std::uintmax_t size, const std::string& tail) {
  writeFile(path, "");
  fs::resize_file(path, size);
  std::ofstream(path, std::ios::binary | std::ios::app) << tail;
}

// Text files of a gibibyte and more are searched to their last bytes, in pieces: a term at the
// very end is found. A byte that doesn't decode is reported with the file's name and offset.
TEST_F(KeywordSortFaults, TextFilesOfAGibibyteAndMoreAreSearchedToTheEnd) {
  constexpr std::uintmax_t kGibibyte = std::uintmax_t{1} << 30;
  writeLargeFile(folder_ / "ends with the term.txt", kGibibyte, "a pear");
  writeLargeFile(folder_ / "ends badly.txt", 1000, "a pear \xff");
  RecordingHost host;
  ScopedWorkingDirectory inWork(work_);

  searchWords("pear", "found", folder_.string(), host);

  EXPECT_EQ(treeOf(folder_),
            (std::vector<std::string>{"ends badly.txt", "found/", "found/ends with the term.txt"}));
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find((folder_ / "ends badly.txt").string()), std::string::npos)
      << host.failures()[0];
  EXPECT_NE(host.failures()[0].find("0xFF at offset 1007"), std::string::npos) << host.failures()[0];
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"failed: Text Scanner: Failed on ends badly.txt:\n" +
                                                   host.failures()[0]});
}

// Names with spaces, line breaks, bytes that are not UTF-8 and the longest a name may be
// are read and moved with their bytes intact.
TEST_F(KeywordSortFaults, AwkwardNamesAreReadAndMoved) {
  const std::vector<std::string> names{"with spaces .txt",
                                       "line\nbreak.txt",
                                       "latin1-\xE9t\xE9.txt",
                                       "\xFF\xFE.txt",
                                       std::string(251, 'n') + ".txt",
                                       "-dash.docx"};
  for (const std::string& name : names) {
    if (name.ends_with(".docx"))
      writeDocx(folder_ / name, "<w:p><w:r><w:t>a pear</w:t></w:r></w:p>");
    else
      writeFile(folder_ / name, "a pear");
  }
  writeFile(folder_ / "plain lemon.txt", "a lemon");
  RecordingHost host;
  ScopedWorkingDirectory inWork(work_);

  searchWords("pear", "found", folder_.string(), host);

  EXPECT_EQ(host.failures(), std::vector<std::string>{});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_regular_file(folder_ / "found" / name));
    if (!name.ends_with(".docx")) {
      EXPECT_EQ(readFile(folder_ / "found" / name), "a pear");
    }
  }
  EXPECT_TRUE(fs::is_regular_file(folder_ / "plain lemon.txt"));
  EXPECT_EQ(host.boxes(), std::vector<std::string>{kTextScannerCompleted});
}

// Makes dir/folder and dir/work open to everyone and returns the folder.
fs::path openSortFolders(const TempDir& dir) {
  fs::path folder = dir.path() / "folder";
  fs::create_directories(folder);
  fs::create_directories(dir.path() / "work");
  for (const fs::path& open : {dir.path(), folder, dir.path() / "work"})
    fs::permissions(open, fs::perms::all);
  return folder;
}

// Files and folders nobody may read, where root would get through. Each run starts in
// dir/work and sorts dir/folder.
const NobodyCase kKeywordSortAsNobody[] = {
    // A file its user may not read is reported and stays; the others are sorted.
    {"UnreadableFileIsReportedAndStays",
     [](const TempDir& dir) {
       const fs::path folder = openSortFolders(dir);
       writeFile(folder / "secret.txt", "a pear");
       writeFile(folder / "open.txt", "a pear");
       fs::permissions(folder / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
       fs::permissions(folder / "open.txt", fs::perms::all);
       return std::vector<std::string>{"search-words", "pear", "found", folder.string()};
     },
     [](const TempDir& dir, const CliResult& result) {
       const fs::path folder = dir.path() / "folder";
       EXPECT_EQ(result.status, 3) << result.err;
       EXPECT_NE(result.err.find((folder / "secret.txt").string()), std::string::npos) << result.err;
       EXPECT_NE(result.err.find("[error] Text Scanner: Failed on secret.txt:\\n"), std::string::npos)
           << result.err;
       EXPECT_NE(result.out.find("didnt work"), std::string::npos) << result.out;
       EXPECT_EQ(treeOf(folder), (std::vector<std::string>{"found/", "found/open.txt", "secret.txt"}));
     },
     "work"},
    // A folder its user may not list ends the run unhandled, with no closing box.
    {"FolderThatCannotBeListedEndsTheRun",
     [](const TempDir& dir) {
       const fs::path folder = openSortFolders(dir);
       writeFile(folder / "a.txt", "a pear");
       fs::permissions(folder, fs::perms::owner_all);
       return std::vector<std::string>{"search-words", "pear", "found", folder.string()};
     },
     [](const TempDir& dir, const CliResult& result) {
       const fs::path folder = dir.path() / "folder";
       EXPECT_EQ(result.status, 1) << result.err;
       EXPECT_NE(result.err.find(folder.string()), std::string::npos) << result.err;
       EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
       EXPECT_EQ(treeOf(folder), std::vector<std::string>{"a.txt"});
     },
     "work"},
};

using KeywordSortAsNobody = AsNobodyCases;
TEST_P(KeywordSortAsNobody, KeepsWhatItCannotRead) { runCase(); }
INSTANTIATE_TEST_SUITE_P(Cases, KeywordSortAsNobody, testing::ValuesIn(kKeywordSortAsNobody),
                         AsNobodyCases::label);

// Files that change between the listing and their turn: a text file and a document each
// replaced by a folder of the same name, and a text file removed. Each is reported with
// "didnt work" and left as it now is; the others are sorted and the closing box names the three.
TEST_F(KeywordSortFaults, EntriesThatChangeDuringTheRunAreReportedAndTheRunGoesOn) {
  for (const char* name : {"a.txt", "b.txt", "d.txt", "e.txt"}) writeFile(folder_ / name, "a pear");
  writeDocx(folder_ / "c.docx", "<w:p><w:r><w:t>a pear</w:t></w:r></w:p>");
  const std::map<std::string, std::function<void(const fs::path&)>> changes{
      {"b.txt",
       [](const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
      {"c.docx",
       [](const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
      {"d.txt", [](const fs::path& path) { fs::remove(path); }}};
  const std::vector<std::string> listed = listNames(folder_.string());
  MeddlingHost host([&](int refresh) {
    const std::string& entry = listed[static_cast<std::size_t>(refresh - 1)];
    if (changes.count(entry)) changes.at(entry)(folder_ / entry);
  });
  ScopedWorkingDirectory inWork(work_);

  searchWords("pear", "found", folder_.string(), host);

  EXPECT_EQ(treeOf(folder_),
            (std::vector<std::string>{"b.txt/", "c.docx/", "found/", "found/a.txt", "found/e.txt"}));
  EXPECT_EQ(host.failures().size(), 3u);
  EXPECT_EQ(std::count(host.traces().begin(), host.traces().end(), "didnt work"), 3);
  expectFailedBox(host, 3);
  EXPECT_TRUE(fs::is_empty(work_)) << "something was written to the working directory";
}

// Files rewritten at their turn, when the entries after them may have been read already: a
// third of many text files and documents get a longer text without the term. Each is judged by what
// it holds when its turn comes, as if nothing had been read before.
TEST_F(KeywordSortFaults, FilesRewrittenAtTheirTurnAreJudgedByTheirNewText) {
  const auto nameOf = [](int index) {
    return (index < 10    ? "e00"
            : index < 100 ? "e0"
                          : "e") +
           std::to_string(index) + (index % 4 == 3 ? ".docx" : ".txt");
  };
  const auto write = [](const fs::path& path, const std::string& text) {
    if (path.extension() == ".docx")
      writeDocx(path, "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
    else
      writeFile(path, text);
  };
  std::vector<std::string> expected{"found/"};
  for (int index = 0; index < 300; ++index) {
    write(folder_ / nameOf(index), "a pear");
    expected.push_back(index % 3 == 1 ? nameOf(index) : "found/" + nameOf(index));
  }
  std::sort(expected.begin(), expected.end());
  const std::vector<std::string> listed = listNames(folder_.string());
  MeddlingHost host([&](int refresh) {
    const std::string& entry = listed[static_cast<std::size_t>(refresh - 1)];
    if (std::stoi(entry.substr(1, 3)) % 3 == 1) write(folder_ / entry, "a plum tree");
  });
  ScopedWorkingDirectory inWork(work_);

  searchWords("pear", "found", folder_.string(), host);

  EXPECT_EQ(treeOf(folder_), expected);
  EXPECT_TRUE(host.failures().empty());
}

// Points $TMPDIR at a folder of the test's own for the life of the object.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const fs::path& folder) {
    if (const char* old = getenv("TMPDIR")) previous_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (previous_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previous_.c_str(), 1);
  }
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

 private:
  std::string previous_;
};

struct LeavingRun {
  const char* name;
  std::function<void()> leave;  // nullptr: the run goes to its end
};

// A recording host that looks into $TMPDIR each time a document's text is traced (it has been
// written to the temporary file then, and not yet read back), and then calls leave.
class TemporaryWatchingHost : public RecordingHost {
 public:
  TemporaryWatchingHost(fs::path temporaries, std::function<void()> leave)
      : temporaries_(std::move(temporaries)), leave_(std::move(leave)) {}

  void trace(std::string_view line) override {
    RecordingHost::trace(line);
    if (!line.starts_with("a p")) return;
    for (const fs::directory_entry& folder : fs::directory_iterator(temporaries_)) {
      permissions.push_back(fs::status(folder).permissions());
      for (const std::string& name : treeOf(folder.path())) seen.push_back(name);
    }
    if (leave_) leave_();
  }

  std::vector<fs::perms> permissions;
  std::vector<std::string> seen;

 private:
  fs::path temporaries_;
  std::function<void()> leave_;
};

class KeywordSortTemporaries : public KeywordSortFaults, public testing::WithParamInterface<LeavingRun> {};

// While a document is read, its temporary file lies in a folder of the run's own under $TMPDIR
// that only the user may enter; the folder goes when the run ends, also when a failure or the
// closing window leaves it midway, and nothing is ever written to the working directory.
TEST_P(KeywordSortTemporaries, LieInAPrivateFolderThatGoesWithTheRun) {
  const fs::path temporaries = dir_.path() / "tmp";
  fs::create_directories(temporaries);
  ScopedTmpdir tmpdir(temporaries);
  ScopedWorkingDirectory inWork(work_);
  writeDocx(folder_ / "a.docx", "<w:p><w:r><w:t>a pear</w:t></w:r></w:p>");
  TemporaryWatchingHost host(temporaries, GetParam().leave);

  try {
    searchWords("pear", "found", folder_.string(), host);
  } catch (const std::runtime_error&) {
  } catch (int) {
  }

  EXPECT_EQ(host.permissions, std::vector<fs::perms>{fs::perms::owner_all});
  EXPECT_EQ(host.seen, std::vector<std::string>{"a.docxmomentaryfix.txt"});
  EXPECT_TRUE(fs::is_empty(temporaries)) << testing::PrintToString(treeOf(temporaries));
  EXPECT_TRUE(fs::is_empty(work_)) << testing::PrintToString(treeOf(work_));
}

// The closing window leaves a run with an exception that is not a std::exception.
INSTANTIATE_TEST_SUITE_P(Ends, KeywordSortTemporaries,
                         testing::Values(LeavingRun{"ToTheEnd", nullptr},
                                         LeavingRun{"ByAFailure",
                                                    [] { throw std::runtime_error("the disk went away"); }},
                                         LeavingRun{"ByTheClosingWindow", [] { throw 1; }}),
                         [](const auto& row) { return std::string(row.param.name); });

// Two sorts at once into one new folder: one sorts, the other is refused as if the folder had
// been there before it started, and moves nothing.
TEST_F(KeywordSortFaults, TwoRunsIntoOneNewFolderNeverMix) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    RecordingHost first;
    RecordingHost second;
    runTogether({[&] { searchWords("x", "found", folder_.string(), first); },
                 [&] { searchWords("x", "found", folder_.string(), second); }});

    ASSERT_NE(first.inputRefused(), second.inputRefused()) << attempt;
    const RecordingHost& loser = first.inputRefused() ? first : second;
    const RecordingHost& winner = first.inputRefused() ? second : first;
    EXPECT_EQ(loser.boxes(), std::vector<std::string>{"info: Text Scanner: Folder already exists"});
    EXPECT_EQ(loser.traces(), std::vector<std::string>{});
    EXPECT_EQ(winner.boxes(), std::vector<std::string>{kTextScannerCompleted});
    fs::remove(folder_ / "found");
  }
}

}  // namespace
}  // namespace qm::test

// A preview and the run it previews, on the same fixture: the preview's lines, without their
// prefix, are the run's trace, and the preview leaves everything as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ocr_images.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tools/operations.h"
#include "tools/preview_host.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// QM_FIXTURES_DIR is a macro that has to be defined when the test is compiled.
const fs::path kDocxFixtures = fs::path(QM_FIXTURES_DIR) / "docx";

// Every path below root with the bytes of each file: what a preview must leave unchanged.
std::map<std::string, std::string> snapshotOf(const fs::path& root) {
  std::map<std::string, std::string> snapshot;
  for (const std::string& entry : treeOf(root)) {
    // A folder gets an empty value. Its key ends in "/", so it can't be confused with an empty
    // file, and adding or removing an empty folder also changes the map.
    snapshot[entry] = entry.ends_with("/") ? std::string() : readFile(root / entry);
  }
  return snapshot;
}

// The preview's trace line as the run would write it: the prefix taken off each of its lines.
std::string withoutPrefix(const std::string& line) {
  // A trace can span several lines, and each of them must start with the prefix. With "P " as the
  // prefix, "P one\nP two" becomes "one\ntwo".
  std::string unprefixed;
  std::size_t at = 0;
  while (at < line.size()) {
    // compare looks only at the characters from at onward, and a remainder shorter than the prefix
    // counts as different.
    if (line.compare(at, kPreviewPrefix.size(), kPreviewPrefix) != 0) {
      ADD_FAILURE() << "a preview line without its prefix: " << line;
      // ADD_FAILURE does not leave the function, so the line is returned as it came and the test
      // goes on, already marked as failed.
      return line;
    }
    at += kPreviewPrefix.size();
    const std::size_t end = line.find('\n', at);
    // The line feed belongs to the piece that is copied, so the joined text keeps its breaks. The
    // last piece has none and ends with the line.
    const std::size_t next = end == std::string::npos ? line.size() : end + 1;
    unprefixed.append(line, at, next - at);
    at = next;
  }
  return unprefixed;
}

std::vector<std::string> previewLinesOf(const RecordingHost& host) {
  std::vector<std::string> lines;
  for (const std::string& line : host.traces()) lines.push_back(withoutPrefix(line));
  return lines;
}

// One fixture with the operation to try on it. The test calls make once and uses the same
// arguments for the preview and then for the run.
struct PreviewCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  const char* command;
  // Builds the fixture in the folder and gives the operation's arguments.
  std::function<Arguments(const TempDir&)> make;
  // The closing line of the preview, "Preview: ..." for a run that passes its checks; the
  // folder's path written as "DIR".
  std::string box;
};

// Puts the real folder in place of each "DIR", so "write DIR/out.txt" becomes "write
// /tmp/x/out.txt" for the folder "/tmp/x". The search resumes behind the inserted path, because a
// path that itself contained "DIR" would otherwise be replaced without end.
std::string withFolder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find("DIR"); at != std::string::npos;
       at = text.find("DIR", at + folder.size())) {
    text.replace(at, 3, folder);
  }
  return text;
}

// Five entries move: the four files and the folder "sub", which the closing line counts as a file
// too. "Pictures" is already a category folder and stays, with old.jpg untouched inside it.
Arguments organizeMixed(const TempDir& dir) {
  writeFile(dir.path() / "in/a.txt", "a");
  writeFile(dir.path() / "in/b.png", "b");
  writeFile(dir.path() / "in/c.mp4", "c");
  writeFile(dir.path() / "in/d.bin", "d");
  writeFile(dir.path() / "in/Pictures/old.jpg", "old");
  fs::create_directories(dir.path() / "in/sub");
  return {dir / "in"};
}

// The only entry to move meets a file of its name, so the preview must foresee the stop and count
// 0 files and 0 folders.
Arguments organizeClash(const TempDir& dir) {
  writeFile(dir.path() / "in/a.txt", "new");
  writeFile(dir.path() / "in/Text_Files/a.txt", "old");
  return {dir / "in"};
}

Arguments organizeFileNamedLikeACategory(const TempDir& dir) {
  writeFile(dir.path() / "in/Pictures", "a file");
  writeFile(dir.path() / "in/x.jpg", "x");
  return {dir / "in"};
}

// One entry for each kind the search may meet: text with and without a match, a name in the style
// of Word's lock files, an ending that isn't text, a folder that looks like a text file, a real
// document and a broken one.
Arguments searchMixed(const TempDir& dir) {
  writeFile(dir.path() / "in/match.txt", "the river runs");
  writeFile(dir.path() / "in/other.txt", "nothing here");
  writeFile(dir.path() / "in/~$locked.docx", "locked");
  writeFile(dir.path() / "in/picture.png", "png");
  fs::create_directories(dir.path() / "in/folder.txt");
  fs::copy_file(kDocxFixtures / "notes_libreoffice.docx", dir.path() / "in/notes.docx");
  writeFile(dir.path() / "in/broken.docx", "not a zip");
  return {"river notes Quillmore", "found", dir / "in"};
}

// The result folder is made inside the searched folder, so "in/found" already takes the name given
// as the second argument.
Arguments searchTargetTaken(const TempDir& dir) {
  writeFile(dir.path() / "in/match.txt", "river");
  fs::create_directories(dir.path() / "in/found");
  return {"river", "found", dir / "in"};
}

// Holds a nested folder and an empty one, so that the lines for folders are compared as well as
// those for files.
Arguments backupTree(const TempDir& dir) {
  writeFile(dir.path() / "src/a.txt", "aaaa");
  writeFile(dir.path() / "src/deep/er/b.txt", "bb");
  fs::create_directories(dir.path() / "src/empty");
  fs::create_directories(dir.path() / "dest");
  // The order is the new folder's name, then where it goes, then what is copied.
  return {"copy", dir / "dest", dir / "src"};
}

Arguments backupNameTaken(const TempDir& dir) {
  writeFile(dir.path() / "src/a.txt", "a");
  fs::create_directories(dir.path() / "dest/copy");
  return {"copy", dir / "dest", dir / "src"};
}

// "cat" occurs once in the first line and twice in the second, which makes the 3 occurrences of
// the expected box.
Arguments removeFromTextFile(const TempDir& dir) {
  writeFile(dir.path() / "in.txt", "one cat two\ncat cat\nnone\n");
  // The output is given without an ending; the expected box shows it as "out.txt".
  return {"cat", dir / "in.txt", dir / "out"};
}

Arguments removeFromDocument(const TempDir& dir) {
  fs::copy_file(kDocxFixtures / "notes_libreoffice.docx", dir.path() / "in.docx");
  return {"e", dir / "in.docx", dir / "out"};
}

// "out" leads to "out.txt", which already exists, so the operation must refuse before it writes.
Arguments removeOutputTaken(const TempDir& dir) {
  writeFile(dir.path() / "in.txt", "cat");
  writeFile(dir.path() / "out.txt", "mine");
  return {"cat", dir / "in.txt", dir / "out"};
}

// A new row needs a make function that leaves a valid fixture and a box text, or an empty one
// where the text depends on listing order or isn't fixed here.
const PreviewCase kCases[] = {
    {"OrganizeMixed", "organize", organizeMixed,
     "info: Organize Folder: Preview: would move 5 files into 4 folders"},
    {"OrganizeClash", "organize", organizeClash,
     "info: Organize Folder: Preview: would move 0 files into 0 folders\n\nThe run would fail: Failed on "
     "a.txt:\ncannot move DIR/in/a.txt to DIR/in/Text_Files/a.txt: File exists"},
    // Whether the picture can move depends on whether the file "Pictures" is listed first.
    {"OrganizeFileNamedLikeACategory", "organize", organizeFileNamedLikeACategory, ""},
    {"OrganizeNoFolder", "organize", [](const TempDir&) { return Arguments{""}; },
     "info: Organize Folder: You must choose a directory"},
    {"SearchMixed", "search-words", searchMixed, ""},
    {"SearchTargetTaken", "search-words", searchTargetTaken, "info: Text Scanner: Folder already exists"},
    {"BackupTree", "backup", backupTree, ""},
    {"BackupNameTaken", "backup", backupNameTaken,
     "info: Backup: The name you chose is already used by another folder"},
    {"RemoveFromTextFile", "remove-text", removeFromTextFile,
     "info: Remove Text: Preview: would remove 3 occurrences and write DIR/out.txt"},
    {"RemoveFromDocument", "remove-text", removeFromDocument, ""},
    {"RemoveOutputTaken", "remove-text", removeOutputTaken,
     "error: Remove Text: File you intend to create already exists!"},
};

class PreviewAgreesWithRun : public testing::TestWithParam<PreviewCase> {};

// The preview goes first, since the run changes the fixture that both must see. Its lines are then
// held against the run's traces.
TEST_P(PreviewAgreesWithRun, SameLinesAndNothingChanged) {
  const PreviewCase& row = GetParam();
  TempDir dir;
  // Kept apart from the fixture and named in XDG_STATE_HOME before either call, so a journal
  // written by the preview would show up here and not in the user's own state folder.
  TempDir state;
  ::setenv("XDG_STATE_HOME", state.str().c_str(), 1);
  const Arguments arguments = row.make(dir);
  const Operation& operation = *findOperation(row.command);
  // Taken after make has built the fixture, so that only the preview's own changes can show.
  const auto before = snapshotOf(dir.path());

  RecordingHost preview;
  operation.preview(arguments, preview);
  EXPECT_EQ(snapshotOf(dir.path()), before) << "the preview changed the tree";
  EXPECT_TRUE(treeOf(state.path()).empty()) << "the preview wrote a journal";
  EXPECT_TRUE(preview.offeredUndo().empty());
  // Stops the test on any other count, as the next check reads the first box.
  ASSERT_EQ(preview.boxes().size(), 1u);
  if (!row.box.empty()) {
    EXPECT_EQ(preview.boxes()[0], withFolder(row.box, dir.str()));
  }

  RecordingHost run;
  operation.run(arguments, run);
  std::vector<std::string> previewLines = previewLinesOf(preview);
  std::vector<std::string> runLines = run.traces();
  // command is a plain char pointer, so it is compared as a string_view; == on two pointers would
  // compare addresses.
  if (row.command == std::string_view("search-words")) {
    // The run lists the folder it made where the file system puts it, the preview last.
    std::ranges::sort(previewLines);
    // With both lists sorted, the check below still demands the same lines, equally often, but no
    // longer the same order.
    std::ranges::sort(runLines);
  }
  EXPECT_EQ(previewLines, runLines);
  // Just the number of failures has to agree; their wording is not compared.
  EXPECT_EQ(preview.failures().size(), run.failures().size());
  EXPECT_EQ(preview.inputRefused(), run.inputRefused());
  // A refusal is the same for both, down to the box. When the input is accepted the boxes differ
  // by design, as one tells what would happen and the other what did.
  if (run.inputRefused()) {
    EXPECT_EQ(preview.boxes(), run.boxes());
  }
  ::unsetenv("XDG_STATE_HOME");
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewAgreesWithRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PreviewCase>& row) { return row.param.label; });

// The preview names the outputs the run writes, and reads no image.
TEST(OcrPreview, NamesTheOutputsTheRunWrites) {
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "hello.png");
  copyFixture(kBlankPng, dir.path() / "blank.png");
  writeFile(dir.path() / "notes.txt", "n");
  const Operation& operation = *findOperation("ocr");
  const auto before = snapshotOf(dir.path());

  RecordingHost preview;
  operation.preview({dir.str()}, preview);
  EXPECT_EQ(snapshotOf(dir.path()), before);
  EXPECT_EQ(preview.boxes(), (std::vector<std::string>{"info: Image Text Extractor: Preview: would read 2 "
                                                       "images and write a text file beside each"}));
  // Each image's line offers two possible outputs, and both are collected. Which of them gets
  // written shows only when the image is read.
  std::set<std::string> named;
  for (const std::string& line : previewLinesOf(preview)) {
    if (!line.starts_with("would read ")) continue;
    // In "would read x.png: A or B" colon is 16 and either is 19. The first name starts at 18 and
    // is 19 - 16 - 2 = 1 character long, and the second starts at 23, behind the four characters
    // of " or ".
    const std::size_t colon = line.find(": ");
    const std::size_t either = line.find(" or ", colon);
    named.insert(line.substr(colon + 2, either - colon - 2));
    named.insert(line.substr(either + 4));
  }
  // Two images with two names each; a smaller set would mean that two outputs share a name.
  EXPECT_EQ(named.size(), 4u);

  RecordingHost run;
  operation.run({dir.str()}, run);
  std::vector<std::string> previewOthers;
  for (const std::string& line : previewLinesOf(preview)) {
    if (!line.starts_with("would read ")) previewOthers.push_back(line);
  }
  // The text file is no image, so it gets a line of its own and no output.
  EXPECT_EQ(previewOthers, std::vector<std::string>{"notes.txt this is a txt file"});
  const auto after = snapshotOf(dir.path());
  std::size_t written = 0;
  for (const auto& [entry, bytes] : after) {
    // Entries from before the run are passed over, which leaves just what the run added.
    if (before.contains(entry)) continue;
    ++written;
    EXPECT_TRUE(named.contains(dir / entry)) << entry << " was not named by the preview";
  }
  // One output for each image, the blank one included.
  EXPECT_EQ(written, 2u);
}

}  // namespace
}  // namespace qm::test

// How each tool closes a run in which something failed, told the same way by the recording
// host and by quillmore-cli: the closing box (its kind, title and text) and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/cli_run.h"
#include "tests/support/ocr_images.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "tools/operations.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// One row of the table. The test runs it twice, first in this process against a recording host and
// then as the real program, each time in a new folder. So make is called twice and has to build
// the same inputs from dir alone.
struct Closing {
  const char* name;
  // Serves both as the key given to findOperation and as the first argument of the command line.
  std::string command;
  // Makes the case's files inside dir and returns the command's arguments.
  std::function<Arguments(const fs::path& dir)> make;
  // The closing box: "info", "error" (a tool's own box) or "failed" (a run in which an item
  // failed; the CLI shows it as "error").
  std::string kind;
  std::string title;
  // {0}, {1}, {2}: the run's failure reports in order; {dir}: the case's folder; {bad0}...:
  // the names beginning with "bad" in the order the folder lists them.
  std::string text;
  // The program's exit status: 0 for a completed run, 3 for a "failed" one, 4 for input refused by
  // a check. The in-process run has no exit status, so there only 4 is compared, against
  // inputRefused().
  int status;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it would
// dump the struct's bytes.
void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

// The search goes on behind the inserted text, so a replacement that itself contains what is not
// expanded again and the loop ends. what must not be empty: an empty string is found at each
// position, and the loop would never end.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Fills the placeholders in a fixed order: reports, then bad names, then the folder. A placeholder
// without a matching report or name stays in the text and makes the comparison fail; a report
// without a placeholder is ignored.
std::string resolved(std::string text, const std::vector<std::string>& reports, const fs::path& dir) {
  for (std::size_t i = 0; i < reports.size(); ++i)
    replaceAll(text, "{" + std::to_string(i) + "}", reports[i]);
  std::vector<std::string> bad;
  // The names are read after the run, so the bad files must still be in f by then. Rows that make
  // no f, such as BackupLinkLoop, have no bad names to fill in.
  if (fs::is_directory(dir / "f")) {
    for (const std::string& name : listNames((dir / "f").string()))
      if (name.starts_with("bad")) bad.push_back(name);
  }
  for (std::size_t i = 0; i < bad.size(); ++i) replaceAll(text, "{bad" + std::to_string(i) + "}", bad[i]);
  replaceAll(text, "{dir}", dir.string());
  return text;
}

// The program prints its box on a single line, with each line break as a backslash and an n, so
// the expected text is brought into that form.
std::string escapedLineBreaks(std::string text) {
  replaceAll(text, "\n", "\\n");
  return text;
}

// The lines of text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text ended by a line break counts: "a\nb" gives just "a", and an empty line gives an
  // empty string.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class ClosingBox : public testing::TestWithParam<Closing> {};

TEST_P(ClosingBox, NamesWhatFailedAndTheCliExitStatusTellsIt) {
  const Closing& row = GetParam();
  {
    // This folder belongs to the in-process run alone. A run may move files, as the organizer
    // does, so the program below gets inputs made afresh.
    TempDir dir;
    const Arguments arguments = row.make(dir.path());
    const Operation* operation = findOperation(row.command);
    ASSERT_NE(operation, nullptr);
    RecordingHost host;
    operation->run(arguments, host);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(host.boxes().empty());
    // Checks both directions: a row with any other status must not count as refused input.
    EXPECT_EQ(host.inputRefused(), row.status == 4);
    // Only the last box is compared. The recording host keeps the kind "failed" apart from
    // "error".
    EXPECT_EQ(host.boxes().back(),
              row.kind + ": " + row.title + ": " + resolved(row.text, host.failures(), dir.path()));
    // Every report ends with its own reason.
    for (const std::string& report : host.failures()) EXPECT_FALSE(report.ends_with(": ")) << report;
  }
  TempDir dir;
  const Arguments arguments = row.make(dir.path());
  Arguments command{row.command};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The working folder lies beside f, not in it, so it is not among the entries the run handles.
  fs::create_directories(dir.path() / "work");
  const CliResult result = runCli(command, dir.path() / "work");
  EXPECT_EQ(result.status, row.status) << result.err;
  std::vector<std::string> lines = linesOf(result.err);
  ASSERT_FALSE(lines.empty());
  const std::string box = lines.back();
  // What is left are the reports, and their positions stand for {0}, {1} and so on. Each report
  // must therefore take exactly one line, and any other line before them would shift the numbers.
  lines.pop_back();
  const std::string kind = row.kind == "failed" ? "error" : row.kind;
  // Escaping comes after the placeholders are filled, so line breaks from the row and from
  // inserted text are treated alike.
  EXPECT_EQ(box,
            "[" + kind + "] " + row.title + ": " + escapedLineBreaks(resolved(row.text, lines, dir.path())));
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, ClosingBox,
    testing::Values(
        Closing{"OrganizerNameClash", "organize",
                [](const fs::path& dir) {
                  // This file already holds the name that b.JPG would be moved to, so the move
                  // fails.
                  writeFile(dir / "f" / "Pictures" / "b.JPG", "old");
                  writeFile(dir / "f" / "b.JPG", "new");
                  return Arguments{(dir / "f").string()};
                },
                "failed", "Organize Folder", "Failed on b.JPG:\n{0}", 3},
        Closing{"OrganizerDone", "organize",
                [](const fs::path& dir) {
                  writeFile(dir / "f" / "a.txt", "a");
                  return Arguments{(dir / "f").string()};
                },
                "info", "Organize Folder", "Operation Completed", 0},
        Closing{"BackupLinkLoop", "backup",
                [](const fs::path& dir) {
                  writeFile(dir / "data" / "inner" / "file", "f");
                  // The target is relative to the link's own folder, data/inner, so ".." leads to
                  // data, which contains the link.
                  fs::create_directory_symlink("..", dir / "data" / "inner" / "loop");
                  return Arguments{"bk", dir.string(), (dir / "data").string()};
                },
                "failed", "Backup",
                "Failed on {dir}/data/inner/loop:\nskipped: a link to a folder above itself", 3},
        Closing{"ImageText100BytePng", "ocr",
                [](const fs::path& dir) {
                  // The first 100 bytes keep the PNG signature and header chunk, 33 bytes
                  // together, but the image breaks off after them.
                  const std::string png = readFile(fixturePath(kHelloWorldPng.file));
                  writeFile(dir / "f" / "broken.png", png.substr(0, 100));
                  return Arguments{(dir / "f").string()};
                },
                "failed", "Image Text Extractor", "Failed on broken.png:\n{0}", 3},
        Closing{"ImageTextCancelledDialog", "ocr", [](const fs::path&) { return Arguments{""}; }, "failed",
                "Image Text Extractor", "Failed on (no folder chosen):\n{0}", 3},
        Closing{"RemoveTextOuterGuard", "remove-text",
                [](const fs::path& dir) {
                  writeFile(dir / "broken.docx", "not a zip archive");
                  return Arguments{"cat", (dir / "broken.docx").string(), (dir / "out").string()};
                },
                "failed", "Remove Text", "Failed on broken.docx:\n{0}", 3},
        Closing{
            "RemoveTextIntoAFolderNamedLikeText", "remove-text",
            [](const fs::path& dir) {
              writeDocx(dir / "source.docx", paragraph("the cat sat"));
              // Here ".txt" is in the folder's name and not at the end of the output path; the run
              // must still complete.
              fs::create_directories(dir / "notes.txt.d");
              return Arguments{"cat", (dir / "source.docx").string(), (dir / "notes.txt.d" / "out").string()};
            },
            "info", "Remove Text", "Operation Completed", 0},
        Closing{"RemoveTextMissingFieldIsNoFailedRun", "remove-text",
                [](const fs::path& dir) {
                  // a.txt is never made: the empty first argument has to be reported rather than
                  // the missing file.
                  return Arguments{"", (dir / "a.txt").string(), (dir / "out").string()};
                },
                "error", "Remove Text", "Missing field", 4},
        Closing{"BackupSameFoldersIsAnInputCheck", "backup",
                [](const fs::path& dir) {
                  fs::create_directories(dir / "data");
                  return Arguments{"bk", (dir / "data").string(), (dir / "data").string()};
                },
                "info", "Backup", "Source and Destination are the same", 4},
        Closing{"OrganizerNoFolderIsAnInputCheck", "organize", [](const fs::path&) { return Arguments{""}; },
                "info", "Organize Folder", "You must choose a directory", 4},
        Closing{"KeywordSortFolderExistsIsAnInputCheck", "search-words",
                [](const fs::path& dir) {
                  fs::create_directories(dir / "f" / "found");
                  return Arguments{"pear", "found", (dir / "f").string()};
                },
                "info", "Text Scanner", "Folder already exists", 4},
        Closing{"KeywordSortMissingFolderIsAnInputCheck", "search-words",
                [](const fs::path& dir) {
                  return Arguments{"pear", "found", (dir / "gone").string()};
                },
                "info", "Text Scanner", "Folder not found: {dir}/gone", 4},
        Closing{"NewsEmptyFieldIsAnInputCheck", "news",
                [](const fs::path& dir) {
                  return Arguments{(dir / "out").string(), ""};
                },
                "info", "Website Text Extract", "A field(s) is empty", 4},
        Closing{"KeywordSortTwoBadFiles", "search-words",
                [](const fs::path& dir) {
                  // The byte 0xFF never occurs in UTF-8, so these files fail although they hold
                  // the word. good.txt is not counted, which gives 2 entries and not 3.
                  for (const char* name : {"bad1.txt", "bad2.txt"}) writeFile(dir / "f" / name, "\xff pear");
                  writeFile(dir / "f" / "good.txt", "pear");
                  return Arguments{"pear", "found", (dir / "f").string()};
                },
                "failed", "Text Scanner", "2 entries failed:\n{bad0}: {0}\n{bad1}: {1}", 3},
        Closing{"KeywordSortFourBadFilesNamesTheFirstThree", "search-words",
                [](const fs::path& dir) {
                  // Four files fail but the box names three, so the fourth report has no
                  // placeholder.
                  for (const char* name : {"bad1.txt", "bad2.txt", "bad3.txt", "bad4.txt"})
                    writeFile(dir / "f" / name, "\xff pear");
                  return Arguments{"pear", "found", (dir / "f").string()};
                },
                "failed", "Text Scanner",
                "4 entries failed, the first 3 of them:\n{bad0}: {0}\n{bad1}: {1}\n{bad2}: {2}", 3}),
    [](const testing::TestParamInfo<Closing>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

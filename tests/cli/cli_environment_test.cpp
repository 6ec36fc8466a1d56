// quillmore-cli where a user really runs it: two runs at once from one working directory, a
// working directory the user may not write, outputs that are not regular files, a locale
// that is not UTF-8, and a reader of the trace that goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/as_nobody.h"
#include "tests/support/cli_run.h"
#include "tests/support/loopback_server.h"
#include "tests/support/ocr_images.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// A hanging run fails the test instead of hanging it.
const std::string kTimeLimit = "timeout 120";
constexpr int kTimedOut = 124;

void writeDocument(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  writeDocx(path, "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
}

// Two keyword sorts started together from one working directory, each on a folder of
// documents of the same names, only one folder's holding the word: each run judges its own
// documents, every one of them, and neither leaves anything in the working directory or in
// $TMPDIR.
TEST(CliEnvironment, TwoKeywordSortsAtOnceNeverMix) {
  constexpr std::size_t kDocuments = 40;
  TempDir dir;
  const fs::path work = dir.path() / "work";
  const fs::path temporaries = dir.path() / "tmp";
  fs::create_directories(work);
  fs::create_directories(temporaries);
  const std::string environment = "TMPDIR=" + shellQuote(temporaries.string()) + " " + kTimeLimit;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path holding = dir.path() / ("holding" + std::to_string(round));
    const fs::path lacking = dir.path() / ("lacking" + std::to_string(round));
    for (std::size_t i = 0; i < kDocuments; ++i) {
      const std::string name = "report" + std::to_string(i) + ".docx";
      writeDocument(holding / name, "the pear harvest");
      writeDocument(lacking / name, "the plum harvest");
    }
    CliResult first;
    CliResult second;
    std::thread other([&] {
      second = runCli({"search-words", "pear", "found", lacking.string()}, work, environment);
    });
    first = runCli({"search-words", "pear", "found", holding.string()}, work, environment);
    other.join();

    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(treeOf(holding / "found").size(), kDocuments) << first.out;
    EXPECT_TRUE(fs::is_empty(lacking / "found")) << second.out;
  }
  EXPECT_TRUE(fs::is_empty(work)) << testing::PrintToString(treeOf(work));
  EXPECT_TRUE(fs::is_empty(temporaries)) << testing::PrintToString(treeOf(temporaries));
}

// Run from /, which nobody may not write, the keyword sort still reads and moves a document.
using CliEnvironmentAsNobody = AsNobody;
TEST_F(CliEnvironmentAsNobody, KeywordSortWorksFromAFolderTheUserMayNotWrite) {
  TempDir dir;
  const fs::path folder = dir.path() / "letters";
  writeDocument(folder / "report.docx", "the pear harvest");
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(folder, fs::perms::all);
  fs::permissions(folder / "report.docx", fs::perms::all);

  const CliResult result = run({"search-words", "pear", "found", folder.string()}, "/", "env -u TMPDIR ");

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(holds(result.out, "the pear harvest\nMoved: report.docx\n")) << result.out;
  EXPECT_TRUE(fs::is_regular_file(folder / "found" / "report.docx"));
}

struct BlockedOutput {
  const char* name;
  // Makes the inputs in dir and returns the path the run writes to, where a named pipe is put.
  std::function<std::string(const fs::path& dir)> make;
  // The command's arguments, given dir.
  std::function<std::vector<std::string>(const fs::path& dir)> arguments;
  bool endsTheRun;            // an unhandled failure (exit 1); else the run goes on to its close
  const char* told;           // what the error stream must hold; it names the path too unless it is a box
  const char* environment{};  // set before the command, "" for none
};

class CliBlockedOutputs : public testing::TestWithParam<BlockedOutput> {};

// Puts fixture as image in dir/images and returns the path there of output, the file the OCR
// run writes for it.
std::string imageFolderWith(const fs::path& dir, const OcrFixture& fixture, const std::string& image,
                            const std::string& output) {
  fs::create_directories(dir / "images");
  copyFixture(fixture, dir / "images" / image);
  return (dir / "images" / output).string();
}

std::vector<std::string> ocrOfImageFolder(const fs::path& dir) { return {"ocr", (dir / "images").string()}; }

// A named pipe where a run writes is refused at once with a failure naming it, whoever writes
// there; the run never waits on it.
TEST_P(CliBlockedOutputs, AreRefusedAndNeverHang) {
  TempDir dir;
  const std::string output = GetParam().make(dir.path());
  ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0) << output;
  const std::string environment =
      std::string(GetParam().environment ? GetParam().environment : "") + " " + kTimeLimit;

  const CliResult result = runCli(GetParam().arguments(dir.path()), dir.path(), environment);

  ASSERT_NE(result.status, kTimedOut) << "the run hung on " << output;
  if (GetParam().endsTheRun) {
    EXPECT_EQ(result.status, 1) << result.err;
  } else {
    EXPECT_NE(result.status, 1) << result.err;
  }
  EXPECT_TRUE(holds(result.err, GetParam().told)) << result.err;
  if (!std::string_view(GetParam().told).starts_with("[")) {
    EXPECT_TRUE(holds(result.err, output)) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CliBlockedOutputs,
    testing::Values(
        BlockedOutput{
            "NewsArticle", [](const fs::path& dir) { return (dir / "article.txt").string(); },
            [](const fs::path& dir) {
              return std::vector<std::string>{"news", (dir / "article").string(), "http://127.0.0.1:9/"};
            },
            true, "a named pipe"},
        BlockedOutput{"OcrParsedText",
                      [](const fs::path& dir) {
                        return imageFolderWith(dir, kHelloWorldPng, "sign.png", "parsed_sign.txt");
                      },
                      ocrOfImageFolder, false, "a named pipe"},
        BlockedOutput{"OcrNoTextFound",
                      [](const fs::path& dir) {
                        return imageFolderWith(dir, kBlankPng, "blank.png", "noTextFound_blank.txt");
                      },
                      ocrOfImageFolder, false, "a named pipe"},
        BlockedOutput{"RemovedText",
                      [](const fs::path& dir) {
                        writeFile(dir / "in.txt", "keep DRAFT this\n");
                        return (dir / "out.txt").string();
                      },
                      [](const fs::path& dir) {
                        return std::vector<std::string>{"remove-text", "DRAFT", (dir / "in.txt").string(),
                                                        (dir / "out").string()};
                      },
                      false, "[error] Remove Text: File you intend to create already exists!"},
        BlockedOutput{
            "KeywordSortTemporaryFolder",
            [](const fs::path& dir) {
              writeDocument(dir / "letters" / "report.docx", "pear");
              return (dir / "tmp").string();
            },
            [](const fs::path& dir) {
              return std::vector<std::string>{"search-words", "pear", "found", (dir / "letters").string()};
            },
            true, "private folder", "TMPDIR=$PWD/tmp"}),
    [](const auto& row) { return std::string(row.param.name); });

struct LocaleRun {
  const char* name;
  const char* charmap;  // built with localedef; nullptr: the C.UTF-8 locale
  std::function<std::vector<std::string>(const fs::path& dir)> arguments;  // the bytes as typed
  int status;
  std::function<void(const fs::path& dir, const CliResult& result)> check;
};

class CliLocales : public testing::TestWithParam<LocaleRun> {};

// Arguments come in the locale's encoding and are taken as the text they stand for; bytes
// that are no text in it are a usage error.
TEST_P(CliLocales, ArgumentsAreTheTextTheyStandFor) {
  TempDir dir;
  std::string environment = "LC_ALL=C.UTF-8";
  TempDir locales;
  if (GetParam().charmap != nullptr) {
    const std::optional<std::string> built = singleByteLocale(locales, GetParam().charmap);
    if (!built) GTEST_SKIP() << "localedef cannot build the locale (Debian package locales)";
    environment = *built;
  }
  writeFile(dir.path() / "in.txt", "caf\xe9 noir\n");
  writeFile(dir.path() / "letters" / "menu.txt", "caf\xe9 noir\n");

  const CliResult result = runCli(GetParam().arguments(dir.path()), dir.path(), environment);

  EXPECT_EQ(result.status, GetParam().status) << result.err;
  GetParam().check(dir.path(), result);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CliLocales,
    testing::Values(
        LocaleRun{"RemovalInLatin1", "ISO-8859-1",
                  [](const fs::path&) {
                    return std::vector<std::string>{"remove-text", "\xe9", "in.txt", "out"};
                  },
                  0,
                  [](const fs::path& dir, const CliResult&) {
                    EXPECT_EQ(readFile(dir / "out.txt"), "caf noir\n");
                  }},
        LocaleRun{
            "KeywordSortInLatin1", "ISO-8859-1",
            [](const fs::path& dir) {
              return std::vector<std::string>{"search-words", "caf\xe9", "found", (dir / "letters").string()};
            },
            0,
            [](const fs::path& dir, const CliResult& result) {
              EXPECT_TRUE(fs::is_regular_file(dir / "letters" / "found" / "menu.txt")) << result.out;
            }},
        LocaleRun{"OrganizeAFolderNamedInLatin1", "ISO-8859-1",
                  [](const fs::path& dir) {
                    writeFile(dir / "caf\xe9" / "menu.txt", "");
                    return std::vector<std::string>{"organize", (dir / "caf\xe9").string()};
                  },
                  0,
                  [](const fs::path& dir, const CliResult& result) {
                    EXPECT_EQ(result.out, "Moved: menu.txt\n");
                    EXPECT_TRUE(fs::is_regular_file(dir / "caf\xe9" / "Text_Files" / "menu.txt"))
                        << result.err;
                  }},
        LocaleRun{"KeywordSortAFolderNamedInLatin1", "ISO-8859-1",
                  [](const fs::path& dir) {
                    writeFile(dir / "caf\xe9" / "menu.txt", "caf\xe9 noir\n");
                    return std::vector<std::string>{"search-words", "noir", "trouv\xe9",
                                                    (dir / "caf\xe9").string()};
                  },
                  0,
                  [](const fs::path& dir, const CliResult& result) {
                    EXPECT_TRUE(fs::is_regular_file(dir / "caf\xe9" / "trouv\xe9" / "menu.txt"))
                        << result.out;
                    EXPECT_FALSE(fs::exists(dir / "caf\u00e9"));
                  }},
        LocaleRun{
            "BackupNamedInLatin1", "ISO-8859-1",
            [](const fs::path& dir) {
              writeFile(dir / "caf\xe9" / "menu.txt", "noir\n");
              fs::create_directories(dir / "saved");
              return std::vector<std::string>{"backup", "copi\xe9", (dir / "saved").string(),
                                              (dir / "caf\xe9").string()};
            },
            0,
            [](const fs::path& dir, const CliResult& result) {
              EXPECT_EQ(treeOf(dir / "saved"), (std::vector<std::string>{"copi\xe9/", "copi\xe9/menu.txt"}))
                  << result.err;
            }},
        // ISO-8859-3 has no character at 0xA5: the name is moved by its bytes and shown with it as \xa5.
        LocaleRun{"ANameThatIsNoTextInTheLocale", "ISO-8859-3",
                  [](const fs::path& dir) {
                    writeFile(dir / "f" / "x\xa5y.txt", "");
                    writeFile(dir / "f" / "\xe9t\xe9.txt", "");
                    return std::vector<std::string>{"organize", (dir / "f").string()};
                  },
                  0,
                  [](const fs::path& dir, const CliResult& result) {
                    EXPECT_TRUE(holds(result.out, "Moved: x\\xa5y.txt\n")) << result.out;
                    EXPECT_TRUE(holds(result.out, "Moved: \u00e9t\u00e9.txt\n")) << result.out;
                    EXPECT_EQ(treeOf(dir / "f" / "Text_Files"),
                              (std::vector<std::string>{"x\xa5y.txt", "\xe9t\xe9.txt"}));
                  }},
        LocaleRun{"ANameThatIsNoUtf8InAUtf8Locale", nullptr,
                  [](const fs::path& dir) {
                    writeFile(dir / "f" / "caf\xe9.txt", "");
                    return std::vector<std::string>{"organize", (dir / "f").string()};
                  },
                  0,
                  [](const fs::path& dir, const CliResult& result) {
                    EXPECT_EQ(result.out, "Moved: caf\\xe9.txt\n");
                    EXPECT_TRUE(fs::is_regular_file(dir / "f" / "Text_Files" / "caf\xe9.txt"));
                  }},
        LocaleRun{"BytesThatAreNoUtf8", nullptr,
                  [](const fs::path&) {
                    return std::vector<std::string>{"remove-text", "\xe9", "in.txt", "out"};
                  },
                  2,
                  [](const fs::path& dir, const CliResult& result) {
                    EXPECT_TRUE(holds(result.err, "argument 2 is not text in the locale's encoding UTF-8"))
                        << result.err;
                    EXPECT_FALSE(fs::exists(dir / "out.txt"));
                  }}),
    [](const auto& row) { return std::string(row.param.name); });

// When the reader of the trace goes away (`quillmore-cli organize F | head -1`), the run ends
// with one report on the error stream and exit status 1, not silently by SIGPIPE. The trace of
// that many files fills the console's buffer inside the loop, where the organizer handles the
// failure before its closing box.
TEST(CliEnvironment, AReaderThatGoesAwayEndsTheRunWithAReport) {
  TempDir dir;
  for (int i = 0; i < 6000; ++i) writeFile(dir.path() / "folder" / ("file" + std::to_string(i) + ".txt"), "");
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // The child must get SIGPIPE's default action, whatever the test runner set.
  const auto previous = std::signal(SIGPIPE, SIG_DFL);
  const std::string command = "cd " + shellQuote(dir.str()) + " && " + kTimeLimit + " " +
                              shellQuote(QM_CLI_PATH) + " organize folder >&" + std::to_string(ends[1]) +
                              " 2>err </dev/null";
  const int raw = std::system(command.c_str());
  std::signal(SIGPIPE, previous);
  ::close(ends[1]);

  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = readFile(dir.path() / "err");
  const std::string report = "cannot write to the console: Broken pipe\n";
  ASSERT_TRUE(err.starts_with(report)) << err;
  EXPECT_FALSE(holds("\n" + err.substr(report.size()), "\n" + report)) << "told twice:\n" << err;
}

struct ClosedStreams {
  const char* name;
  const char* redirections;  // which standard streams the run starts without
  // Makes the inputs in dir and returns the command's arguments, given the loopback server's
  // address ending in "/".
  std::function<std::vector<std::string>(const fs::path& dir, const std::string& server)> make;
  const char* written;  // the file the run writes
};

void PrintTo(const ClosedStreams& row, std::ostream* out) { *out << row.name; }

class CliClosedStreams : public testing::TestWithParam<ClosedStreams> {};

// A body long enough that its trace fills the console's buffer many times over.
std::string newsPage(int paragraphs) {
  std::string body;
  for (int i = 0; i < paragraphs; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the story.</p>";
  return "<h1 class=\"headline__title\">Title</h1><h2>Sub</h2>"
         "<div class=\"content-list-component yr-content-list-text text\">" +
         body + "</div>";
}

// A run started with its standard streams closed opens its files on other descriptors: what it
// writes is exactly what a run with open streams writes, and its trace goes nowhere.
TEST_P(CliClosedStreams, NeverWriteTheTraceIntoAFile) {
  LoopbackServer server;
  server.http().Get("/small", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(newsPage(1), "text/html");
  });
  server.http().Get("/large", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(newsPage(4000), "text/html");
  });
  server.start();
  TempDir dir;
  const fs::path reference = dir.path() / "reference";
  const fs::path closed = dir.path() / "closed";
  fs::create_directories(reference);
  fs::create_directories(closed);
  const CliResult open = runCli(GetParam().make(reference, server.url()), reference);
  ASSERT_EQ(open.status, 0) << open.err;

  std::string command =
      "cd " + shellQuote(closed.string()) + " && " + kTimeLimit + " " + shellQuote(QM_CLI_PATH);
  for (const std::string& argument : GetParam().make(closed, server.url()))
    command += " " + shellQuote(argument);
  command += std::string(" </dev/null ") + GetParam().redirections;
  const int raw = std::system(command.c_str());

  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << (fs::exists(closed / "err") ? readFile(closed / "err") : "");
  EXPECT_EQ(readFile(closed / GetParam().written), readFile(reference / GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CliClosedStreams,
    testing::Values(ClosedStreams{"SmallPageStdoutClosed", ">&- 2>err",
                                  [](const fs::path&, const std::string& server) {
                                    return std::vector<std::string>{"news", "out", server + "small"};
                                  },
                                  "out.txt"},
                    ClosedStreams{"LargePageStdoutClosed", ">&- 2>err",
                                  [](const fs::path&, const std::string& server) {
                                    return std::vector<std::string>{"news", "out", server + "large"};
                                  },
                                  "out.txt"},
                    ClosedStreams{"SmallPageStdoutAndStderrClosed", ">&- 2>&-",
                                  [](const fs::path&, const std::string& server) {
                                    return std::vector<std::string>{"news", "out", server + "small"};
                                  },
                                  "out.txt"},
                    ClosedStreams{"LargePageStdoutAndStderrClosed", ">&- 2>&-",
                                  [](const fs::path&, const std::string& server) {
                                    return std::vector<std::string>{"news", "out", server + "large"};
                                  },
                                  "out.txt"},
                    ClosedStreams{"RemovalStdoutClosed", ">&- 2>err",
                                  [](const fs::path& dir, const std::string&) {
                                    std::string text;
                                    for (int i = 0; i < 10000; ++i)
                                      text += "line " + std::to_string(i) + " DRAFT\n";
                                    writeFile(dir / "in.txt", text);
                                    return std::vector<std::string>{"remove-text", "DRAFT", "in.txt", "out"};
                                  },
                                  "out.txt"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test

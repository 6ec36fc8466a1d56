// The capture tools live in a module of their own, opened on first use: the other commands start
// without the image, OCR, HTTP and HTML libraries, and a missing module is a clear failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/loader_trace.h"
#include "tests/support/loopback_server.h"
#include "tests/support/ocr_images.h"
#include "tests/support/program_copy.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

TEST(CliCaptureModule, OnlyTheCaptureCommandsLoadTheImageOcrAndHttpLibraries) {
  TempDir empty;
  const CliResult version = runCli({"--version"}, {}, "LD_DEBUG=files");
  const CliResult ocr = runCli({"ocr", empty.str()}, {}, "LD_DEBUG=files");

  ASSERT_EQ(version.status, 0);
  ASSERT_EQ(ocr.status, 0);
  for (const char* library : {"libvips", "libtesseract", "liblept", "libcurl", "libgumbo"}) {
    EXPECT_FALSE(loaderOpened(version.err, library)) << library;
  }
  // The same trace shows them once the capture module is opened.
  for (const char* library : {"quillmore-capture", "libvips", "libtesseract", "libcurl"}) {
    EXPECT_TRUE(loaderOpened(ocr.err, library)) << library;
  }
}

// What a test puts at a path of the program's library folder.
enum class Put { kReal, kEmptyFile, kNamedPipe, kFolder, kCrashingScript };

// Puts what at path: a copy of real, an empty file, a named pipe, a folder or a script that
// crashes.
void put(Put what, const fs::path& path, const fs::path& real) {
  fs::create_directories(path.parent_path());
  switch (what) {
    case Put::kReal:
      fs::copy_file(real, path);
      break;
    case Put::kEmptyFile:
      writeFile(path, "");
      break;
    case Put::kNamedPipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0700), 0);
      break;
    case Put::kFolder:
      fs::create_directory(path);
      break;
    case Put::kCrashingScript:
      writeFile(path, "#!/bin/sh\nkill -SEGV $$\n");
      fs::permissions(path, fs::perms::owner_all);
      break;
  }
}

// Runs the program at bin/quillmore-cli with arguments, its output and errors in files of
// output; ends it after half a minute, so that a program that waits for ever fails instead.
int runCopy(const fs::path& bin, const std::string& arguments, const TempDir& output,
            const std::string& environment = "") {
  const std::string command = environment + " timeout 30 " + shellQuote((bin / "quillmore-cli").string()) +
                              " " + arguments + " </dev/null >" + shellQuote(output / "out") + " 2>" +
                              shellQuote(output / "err");
  return std::system(command.c_str());
}

struct ModuleLayout {
  const char* label;
  // Where, relative to the folder holding the executable, the module is put; empty for none.
  const char* module;
  Put what;
  const char* expectedError;
};

class CliCaptureModuleLayout : public testing::TestWithParam<ModuleLayout> {};

// A copy of the program, in bin/ of a folder of its own, with the module where the row says.
TEST_P(CliCaptureModuleLayout, FindsTheModuleOrFailsWithAClearMessage) {
  const ModuleLayout& row = GetParam();
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "bin");
  if (*row.module != '\0') put(row.what, (bin / row.module).lexically_normal(), QM_CAPTURE_MODULE);
  TempDir images;
  copyFixture(kHelloWorldPng, images.path() / "a.png");
  TempDir output;
  const int status = runCopy(bin, "ocr " + shellQuote(images.str()), output);
  const std::string err = readFile(output.path() / "err");

  if (row.expectedError == nullptr) {
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(fs::exists(images.path() / "parsed_a.txt")) << err;
    return;
  }
  const fs::path reported =
      (bin / QM_CAPTURE_MODULE_DIR / fs::path(QM_CAPTURE_MODULE).filename()).lexically_normal();
  EXPECT_NE(status, 0);
  EXPECT_EQ(err, "cannot load the capture module " + reported.string() + ": " + row.expectedError + "\n");
  EXPECT_FALSE(fs::exists(images.path() / "parsed_a.txt"));
}

const std::string kModuleName = fs::path(QM_CAPTURE_MODULE).filename().string();
const std::string kInstalled = std::string(QM_CAPTURE_MODULE_DIR) + "/" + kModuleName;

INSTANTIATE_TEST_SUITE_P(
    Layouts, CliCaptureModuleLayout,
    testing::Values(ModuleLayout{"installedLayout", kInstalled.c_str(), Put::kReal, nullptr},
                    ModuleLayout{"besideTheProgramOnly", kModuleName.c_str(), Put::kReal,
                                 "cannot open shared object file: No such file or directory"},
                    ModuleLayout{"missing", "", Put::kReal,
                                 "cannot open shared object file: No such file or directory"},
                    ModuleLayout{"notALibrary", kInstalled.c_str(), Put::kEmptyFile, "file too short"},
                    ModuleLayout{"namedPipe", kInstalled.c_str(), Put::kNamedPipe, "not a regular file"},
                    ModuleLayout{"folder", kInstalled.c_str(), Put::kFolder, "not a regular file"}),
    [](const testing::TestParamInfo<ModuleLayout>& row) { return std::string(row.param.label); });

#ifdef QM_SANITIZED_MODULE
// A sanitizer's runtime loaded with a module, after the program's own libraries, would end the
// program with its own message: the module is refused before it is opened.
TEST(CliCaptureModule, ModuleBuiltWithTheSanitizersIsRefused) {
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "bin");
  const fs::path module =
      (bin / QM_CAPTURE_MODULE_DIR / fs::path(QM_CAPTURE_MODULE).filename()).lexically_normal();
  put(Put::kReal, module, QM_SANITIZED_MODULE);
  TempDir images;
  TempDir output;

  const int status = runCopy(bin, "ocr " + shellQuote(images.str()), output);
  const std::string err = readFile(output.path() / "err");

  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_TRUE(err.starts_with("cannot load the capture module " + module.string() +
                              ": it was built with the sanitizers (libasan.so."))
      << err;
  EXPECT_TRUE(err.ends_with("), which this program was not\n")) << err;
}
#endif

// Serves /story: a page whose article is the headline "Title".
void serveStory(LoopbackServer& server) {
  server.http().Get("/story", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<h1 class=\"headline__title\">Title</h1>", "text/html");
  });
}

struct ReaderLayout {
  const char* label;
  Put what;            // what is at the page reader's path beside the module
  const char* error;   // what the run's failure says after the reader's path; null for a read page
  const char* before;  // what the failure says before the reader's path
};

class CliPageReaderLayout : public testing::TestWithParam<ReaderLayout> {};

// A copy of the program and its capture module in a folder of their own, with the page reader
// as the row says: a reader that is missing, can't be started or crashes fails the run with a
// clear message, and the program itself neither crashes nor waits.
TEST_P(CliPageReaderLayout, ReadsThePageOrFailsWithAClearMessage) {
  const ReaderLayout& row = GetParam();
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "bin");
  put(Put::kReal, (bin / kInstalled).lexically_normal(), QM_CAPTURE_MODULE);
  const fs::path reader =
      (bin / QM_CAPTURE_MODULE_DIR / fs::path(QM_PAGE_READER).filename()).lexically_normal();
  put(row.what, reader, QM_PAGE_READER);
  LoopbackServer server;
  serveStory(server);
  server.start();
  TempDir output;

  const int status =
      runCopy(bin, "news " + shellQuote(output / "saved") + " " + server.url("/story"), output);
  const std::string err = readFile(output.path() / "err");

  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (row.error == nullptr) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(readFile(output.path() / "saved.txt"), "Title\n\n");
    return;
  }
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_NE(err.find(row.before + reader.string() + row.error), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, CliPageReaderLayout,
    testing::Values(ReaderLayout{"installed", Put::kReal, nullptr, ""},
                    ReaderLayout{"namedPipe", Put::kNamedPipe, ": not a regular file", "cannot start "},
                    ReaderLayout{"crashes", Put::kCrashingScript,
                                 " stopped unexpectedly: signal 11 (Segmentation fault)",
                                 "the page reader "}),
    [](const testing::TestParamInfo<ReaderLayout>& row) { return std::string(row.param.label); });

// The program's own folder named in a single-byte locale's encoding: the page reader beside the
// module is found and started by the bytes of that name.
TEST(CliCaptureModule, StartsThePageReaderFromAFolderNamedInTheLocalesEncoding) {
  TempDir locales;
  const std::optional<std::string> environment = singleByteLocale(locales, "ISO-8859-1");
  if (!environment) GTEST_SKIP() << "localedef cannot build the locale (Debian package locales)";
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "caf\xe9" / "bin");
  put(Put::kReal, (bin / kInstalled).lexically_normal(), QM_CAPTURE_MODULE);
  put(Put::kReal, (bin / QM_CAPTURE_MODULE_DIR / fs::path(QM_PAGE_READER).filename()).lexically_normal(),
      QM_PAGE_READER);
  LoopbackServer server;
  serveStory(server);
  server.start();
  TempDir output;

  const int status =
      runCopy(bin, "news " + shellQuote(output / "saved") + " " + server.url("/story"), output, *environment);

  const std::string err = readFile(output.path() / "err");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_EQ(readFile(output.path() / "saved.txt"), "Title\n\n");
}

}  // namespace
}  // namespace qm::test

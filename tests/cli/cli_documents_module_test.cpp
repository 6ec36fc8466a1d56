// The .docx code lives in a module of its own, opened when a run meets its first .docx document:
// the programs start without libzip, pugixml and the libraries they bring, and a missing module
// is a clear failure of each .docx entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/loader_trace.h"
#include "tests/support/program_copy.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const fs::path kDocument = fs::path(QM_FIXTURES_DIR) / "docx" / "features_libreoffice.docx";

// Where the program in bin looks for the documents module.
fs::path documentsModuleOf(const fs::path& bin) {
  return (bin / QM_DOCUMENTS_MODULE_DIR / fs::path(QM_DOCUMENTS_MODULE).filename()).lexically_normal();
}

TEST(CliDocumentsModule, OnlyARunThatMeetsADocumentLoadsTheDocumentLibraries) {
  TempDir texts;
  writeFile(texts.path() / "a.txt", "Garden\n");
  TempDir documents;
  fs::copy_file(kDocument, documents.path() / "a.docx");

  const CliResult version = runCli({"--version"}, {}, "LD_DEBUG=files");
  const CliResult textOnly = runCli({"search-words", "Garden", "found", texts.str()}, {}, "LD_DEBUG=files");
  const CliResult document =
      runCli({"search-words", "Garden", "found", documents.str()}, {}, "LD_DEBUG=files");

  ASSERT_EQ(version.status, 0);
  ASSERT_EQ(textOnly.status, 0);
  ASSERT_EQ(document.status, 0);
  for (const char* library : {"quillmore-documents", "libzip", "libpugixml", "libcrypto"}) {
    EXPECT_FALSE(loaderOpened(version.err, library)) << library;
    EXPECT_FALSE(loaderOpened(textOnly.err, library)) << library;
  }
  for (const char* library : {"quillmore-documents", "libzip", "libpugixml"}) {
    EXPECT_TRUE(loaderOpened(document.err, library)) << library;
  }
  EXPECT_TRUE(fs::is_regular_file(documents.path() / "found" / "a.docx"));
}

enum class Module { kNone, kReal, kOtherVersion };

struct DocumentsLayout {
  const char* label;
  Module module;       // what is at the documents module's path beside a copy of the program
  bool document;       // whether the folder searched holds a .docx document beside its .txt file
  const char* reason;  // the reason the document's failure gives; null where nothing fails
};

class CliDocumentsModuleLayout : public testing::TestWithParam<DocumentsLayout> {};

// A copy of the program in bin/ of a folder of its own, with the module as the row says, sorts a
// folder: its .txt file always, its .docx documents (several, read ahead at once, so that the
// reader threads meet the first load together) when the module is there, and each document a
// failure of its own naming the module when it is not.
TEST_P(CliDocumentsModuleLayout, SortsTheDocumentsOrFailsEachWithAClearMessage) {
  const DocumentsLayout& row = GetParam();
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "bin");
  const fs::path module = documentsModuleOf(bin);
  if (row.module != Module::kNone) {
    fs::create_directories(module.parent_path());
    fs::copy_file(row.module == Module::kReal ? QM_DOCUMENTS_MODULE : QM_OTHER_VERSION_MODULE, module);
  }
  TempDir folder;
  writeFile(folder.path() / "note.txt", "Garden\n");
  constexpr int kDocuments = 8;
  for (int i = 0; row.document && i < kDocuments; ++i) {
    fs::copy_file(kDocument, folder.path() / ("report" + std::to_string(i) + ".docx"));
  }

  const CliResult result =
      runProgram(bin / "quillmore-cli", {"search-words", "Garden", "found", folder.str()}, {}, "");

  EXPECT_TRUE(fs::is_regular_file(folder.path() / "found" / "note.txt")) << result.err;
  if (row.reason == nullptr) {
    EXPECT_EQ(result.status, 0) << result.err;
    for (int i = 0; row.document && i < kDocuments; ++i) {
      EXPECT_TRUE(fs::is_regular_file(folder.path() / "found" / ("report" + std::to_string(i) + ".docx")));
    }
    return;
  }
  const std::string failure = "cannot load the documents module " + module.string() + ": " + row.reason;
  EXPECT_EQ(result.status, 3) << result.err;
  for (int i = 0; i < kDocuments; ++i) {
    EXPECT_TRUE(fs::is_regular_file(folder.path() / ("report" + std::to_string(i) + ".docx")));
  }
  EXPECT_TRUE(holds(result.out, "didnt work\n")) << result.out;
  EXPECT_TRUE(holds(result.err, failure + "\n")) << result.err;
  EXPECT_TRUE(holds(result.err, "[error] Text Scanner: 8 entries failed, the first 3 of them:\\n"))
      << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CliDocumentsModuleLayout,
    testing::Values(DocumentsLayout{"installed", Module::kReal, true, nullptr},
                    DocumentsLayout{"missingForTextsOnly", Module::kNone, false, nullptr},
                    DocumentsLayout{"missing", Module::kNone, true,
                                    "cannot open shared object file: No such file or directory"},
                    DocumentsLayout{"otherVersion", Module::kOtherVersion, true,
                                    "it belongs to another version of the program"}),
    [](const testing::TestParamInfo<DocumentsLayout>& row) { return std::string(row.param.label); });

// The text removal's .docx route, which reads the document and writes one, fails as a document it
// can't read does: "didn't work " on the console and the module's failure in the closing box.
TEST(CliDocumentsModule, RemoveTextFromADocumentWithoutTheModuleFailsClearly) {
  TempDir prefix;
  const fs::path bin = copyProgramInto(prefix.path() / "bin");
  TempDir dir;
  fs::copy_file(kDocument, dir.path() / "source.docx");

  const CliResult result =
      runProgram(bin / "quillmore-cli", {"remove-text", "Garden", "source.docx", "out"}, dir.path(), "");

  const fs::path module = documentsModuleOf(bin);
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.out, "didn't work \n");
  EXPECT_TRUE(
      result.err.ends_with("[error] Remove Text: Failed on source.docx:\\ncannot load the documents module " +
                           module.string() + ": cannot open shared object file: No such file or directory\n"))
      << result.err;
  EXPECT_FALSE(fs::exists(dir.path() / "outfixed.docx"));
}

}  // namespace
}  // namespace qm::test

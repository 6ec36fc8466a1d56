// Names in several scripts, a read-only file and paths past 260 characters, given to
// quillmore-cli on its command line: organize and backup reach them and keep them as written.
// Built for Linux and for Windows alike, so both give the same outcomes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// The path named by UTF-8 text, and the text of a path, on both systems.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string textOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const std::string kFolder = "Élève – 文件夹 – Ωμέγα";
// A folder deep enough that the paths below it pass 260 characters.
const std::string kDeep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/ещё-глубже";

// Makes the files every case starts from under root, the last one read-only.
void makeNames(const fs::path& root) {
  writeFile(root / pathOf("résumé.txt"), "r");
  writeFile(root / pathOf("фото.png"), "p");
  writeFile(root / pathOf("ビデオ.mp4"), "v");
  writeFile(root / pathOf(kDeep + "/ファイル.docx"), "deep");
  writeFile(root / pathOf("только-чтение.txt"), "read-only");
  fs::permissions(root / pathOf("только-чтение.txt"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

bool writable(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(CliFolderNames, OrganizeMovesEachNameIntoItsCategory) {
  TempDir dir;
  const fs::path folder = dir.path() / pathOf(kFolder);
  makeNames(folder);
  ASSERT_GT(textOf(folder / pathOf(kDeep + "/ファイル.docx")).size(), 260u);

  const CliResult result = runCli({"organize", textOf(folder)});

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "[info] Organize Folder: Operation Completed\n");
  EXPECT_NE(result.out.find("Moved: résumé.txt\n"), std::string::npos) << result.out;
  EXPECT_EQ(readFile(folder / "Text_Files" / pathOf("résumé.txt")), "r");
  EXPECT_EQ(readFile(folder / "Pictures" / pathOf("фото.png")), "p");
  EXPECT_EQ(readFile(folder / "Videos" / pathOf("ビデオ.mp4")), "v");
  EXPECT_EQ(readFile(folder / "Other" / pathOf(kDeep + "/ファイル.docx")), "deep");
  EXPECT_EQ(readFile(folder / "Text_Files" / pathOf("только-чтение.txt")), "read-only");
  EXPECT_FALSE(writable(folder / "Text_Files" / pathOf("только-чтение.txt")));
}

TEST(CliFolderNames, BackupCopiesEachNameAndTheReadOnlyFileStaysReadOnly) {
  TempDir dir;
  const fs::path source = dir.path() / pathOf(kFolder);
  makeNames(source);
  const std::string name = "sauvegarde d’été";

  const CliResult result = runCli({"backup", name, dir / "dest", textOf(source)});

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "[info] Backup: Operation Completed\n");
  const fs::path copy = dir.path() / "dest" / pathOf(name);
  EXPECT_EQ(readFile(copy / pathOf("résumé.txt")), "r");
  EXPECT_EQ(readFile(copy / pathOf("фото.png")), "p");
  EXPECT_EQ(readFile(copy / pathOf("ビデオ.mp4")), "v");
  EXPECT_EQ(readFile(copy / pathOf(kDeep + "/ファイル.docx")), "deep");
  EXPECT_EQ(readFile(copy / pathOf("только-чтение.txt")), "read-only");
  EXPECT_FALSE(writable(copy / pathOf("только-чтение.txt")));
  EXPECT_EQ(readFile(source / pathOf("только-чтение.txt")), "read-only");
}

// A name that is not a Windows name as written (it ends in a dot) is refused on Windows and
// used as it is elsewhere.
TEST(CliFolderNames, BackupNameEndingInADot) {
  TempDir dir;
  writeFile(dir.path() / "data" / "a.txt", "a");

  const CliResult result = runCli({"backup", "fin.", dir / "dest", dir / "data"});

#ifdef _WIN32
  EXPECT_EQ(result.status, 4) << result.err;
  EXPECT_EQ(result.err, "[info] Backup: The name you chose cannot end a folder name with a dot or a space\n");
  EXPECT_FALSE(fs::exists(dir.path() / "dest"));
#else
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(dir.path() / "dest" / "fin." / "a.txt"), "a");
#endif
}

}  // namespace
}  // namespace qm::test

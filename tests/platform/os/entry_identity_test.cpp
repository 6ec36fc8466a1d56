// What identityAt tells of the entry itself, a link not followed, and that an open folder's
// look at the entry by its name tells the same.
#include "platform/os/entry_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/open_folder.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

struct Kind {
  const char* name;
  // Creates the entry under test at the path at; dir already holds file.txt and folder, which the
  // link rows point to.
  std::function<void(const fs::path& dir, const fs::path& at)> make;
  // Links and pipes have both flags false: a link to a folder is not reported as a folder, nor a
  // link to a file as a regular file.
  bool folder;
  bool regular;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages instead of
// the bytes of the struct.
void PrintTo(const Kind& row, std::ostream* out) { *out << row.name; }

class EntryIdentityKinds : public testing::TestWithParam<Kind> {};

TEST_P(EntryIdentityKinds, TellsAPlainFileFromEverythingElse) {
  TempDir dir;
  writeFile(dir.path() / "file.txt", "text");
  fs::create_directory(dir.path() / "folder");
  const fs::path at = dir.path() / "entry";
  GetParam().make(dir.path(), at);

  const std::optional<EntryIdentity> identity = identityAt(at.string());

  // This holds for the dangling link as well, because the link itself exists even though its
  // target does not.
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->folder, GetParam().folder);
  EXPECT_EQ(identity->regular, GetParam().regular);
  // The second look starts from the opened parent folder and a bare name, and must agree with the
  // look by full path in identity, size and both flags.
  const std::optional<EntryIdentity> byName = OpenFolder(dir.str()).identityOf("entry");
  ASSERT_TRUE(byName.has_value());
  EXPECT_TRUE(sameEntry(*identity, *byName));
  EXPECT_EQ(byName->size, identity->size);
  EXPECT_EQ(byName->folder, identity->folder);
  EXPECT_EQ(byName->regular, identity->regular);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryIdentityKinds,
    testing::Values(
        Kind{"file", [](const fs::path&, const fs::path& at) { writeFile(at, "text"); }, false, true},
        Kind{"emptyFile", [](const fs::path&, const fs::path& at) { writeFile(at, ""); }, false, true},
        Kind{"folder", [](const fs::path&, const fs::path& at) { fs::create_directory(at); }, true, false},
        Kind{"linkToFile",
             [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "file.txt", at); }, false,
             false},
        Kind{
            "linkToFolder",
            [](const fs::path& dir, const fs::path& at) { fs::create_directory_symlink(dir / "folder", at); },
            false, false},
        Kind{"danglingLink",
             [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "gone", at); }, false,
             false},
        Kind{"namedPipe",
             [](const fs::path&, const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false,
             false}),
    [](const auto& row) { return std::string(row.param.name); });

// Only a name with no entry at all gives no identity, by either way of looking; the dangling link
// above does give one.
TEST(EntryIdentity, NothingAtAPathHasNone) {
  TempDir dir;
  EXPECT_FALSE(identityAt((dir.path() / "missing").string()).has_value());
  EXPECT_FALSE(OpenFolder(dir.str()).identityOf("missing").has_value());
}

}  // namespace
}  // namespace qm::test

// A stop asked for during a keyword sort (Esc at a refresh) or a text removal (Ctrl+C between
// lines or steps).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/formats/docx_writer.h"
#include "tests/support/meddling_host.h"
#include "tests/support/temp_dir.h"
#include "tools/text/keyword_sort.h"
#include "tools/text/text_removal.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Stopped at the third refresh, the sort has moved the two files it looked at whole, and closed
// its journal so that the stopped run can be undone.
TEST(TextStop, KeywordSortStoppedAtARefreshKeepsItsMovesWhole) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeFile(dir.path() / name, "apple");
  StoppingHost host(3);

  searchWords("apple", "found", dir.str(), host);

  // Every entry looked at, the target folder included, gave one trace line.
  const std::size_t lookedAt = host.traces().size();
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"stopped: Text Scanner: Stopped: looked at " +
                                                   std::to_string(lookedAt) + " of 5 entries of " +
                                                   dir.str() + " and moved 2 into " + dir.str() + "/found"});
  EXPECT_FALSE(host.offeredUndo().empty());
  const std::vector<std::string> moved = treeOf(dir.path() / "found");
  ASSERT_EQ(moved.size(), 2u);
  for (const std::string& name : moved) EXPECT_EQ(readFile(dir.path() / "found" / name), "apple");
  EXPECT_EQ(treeOf(dir.path()).size(), 5u);  // found/, its two files and the two left
}

struct RemovalStop {
  const char* label;
  const char* source;
  // The stop check at which the stop comes: the lines of a text file; for a document, after the
  // extraction, at the line read back, at the line written, before the document is written.
  int stopAt;
};

class TextRemovalStop : public testing::TestWithParam<RemovalStop> {};

// Whatever step it is stopped at, the removal leaves none of its outputs, not even a partial one.
TEST_P(TextRemovalStop, LeavesNoOutputBehind) {
  TempDir dir;
  const fs::path source = dir.path() / GetParam().source;
  if (source.extension() == ".docx")
    writeDocxWithParagraph(source.string(), "one cat two");
  else
    writeFile(source, "one cat\ntwo cat\nthree cat\nfour cat\n");
  StoppingHost host(GetParam().stopAt);

  removeFromText("cat", source.string(), dir.str() + "/out", host);

  EXPECT_EQ(host.boxes(),
            std::vector<std::string>{"stopped: Remove Text: Stopped: no text was removed from " +
                                     source.string() + "; nothing was written"});
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{GetParam().source});
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRemovalStop,
                         testing::Values(RemovalStop{"TextAtItsFirstLine", "in.txt", 1},
                                         RemovalStop{"TextAtItsThirdLine", "in.txt", 3},
                                         RemovalStop{"DocumentAfterExtraction", "in.docx", 1},
                                         RemovalStop{"DocumentReadingBack", "in.docx", 2},
                                         RemovalStop{"DocumentWritingTheFixedText", "in.docx", 3},
                                         RemovalStop{"DocumentBeforeTheResult", "in.docx", 4}),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace qm::test

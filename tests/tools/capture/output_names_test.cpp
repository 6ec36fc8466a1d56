/*
 * Checks the text-file names that OutputNames gives to images, as sequences of claims rather than
 * single calls. Each row of the table is one run: the test makes a new OutputNames for it and
 * passes it the claims in order, so a name expected late in a row depends on the claims before it.
 * Nothing carries over between rows.
 */
#include "tools/capture/output_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

struct Claim {
  const char* prefix;
  const char* image;
  // Spelled as in the image's name, with its dot and case: for b.png.PNG, ".PNG" is replaced and
  // ".png" stays.
  const char* extension;
  const char* name;  // the name handed out
};

struct Run {
  const char* what;
  std::vector<Claim> claims;  // in the order the run claims them
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Run's namespace; without
// it a failure would show the row as raw bytes.
void PrintTo(const Run& run, std::ostream* out) { *out << run.what; }

class OutputNamesRun : public testing::TestWithParam<Run> {};

// Uniqueness is checked only through the expected names, so those within a row must differ. A
// mismatch doesn't stop the loop.
TEST_P(OutputNamesRun, NeverHandsOutANameTwice) {
  OutputNames names;
  for (const Claim& claim : GetParam().claims) {
    EXPECT_EQ(names.claim(claim.prefix, claim.image, claim.extension), claim.name) << claim.image;
  }
}

// In the last row, b.png finds parsed_b.txt, parsed_b.png.txt and parsed_b.png (2).txt all taken,
// so it gets (3). b.PNG then needs no number, as names differing only in case count as different.
INSTANTIATE_TEST_SUITE_P(Cases, OutputNamesRun,
                         testing::Values(Run{"every occurrence of the extension",
                                             {{"parsed_", "a.jpg.jpg", ".jpg", "parsed_a.txt.txt"},
                                              {"parsed_", "b.png.PNG", ".PNG", "parsed_b.png.txt"}}},
                                         Run{"a later image with the same name gets its whole name",
                                             {{"parsed_", "same.png", ".png", "parsed_same.txt"},
                                              {"parsed_", "same.jpg", ".jpg", "parsed_same.jpg.txt"}}},
                                         Run{"prefixes make two names",
                                             {{"parsed_", "x.png", ".png", "parsed_x.txt"},
                                              {"noTextFound_", "x.jpg", ".jpg", "noTextFound_x.txt"},
                                              {"noTextFound_", "x.JPG", ".JPG", "noTextFound_x.JPG.txt"}}},
                                         Run{"whole names taken too get a number",
                                             {{"parsed_", "b.jpg", ".jpg", "parsed_b.txt"},
                                              {"parsed_", "b.png.jpg", ".jpg", "parsed_b.png.txt"},
                                              {"parsed_", "b.png (2).jpg", ".jpg", "parsed_b.png (2).txt"},
                                              {"parsed_", "b.png", ".png", "parsed_b.png (3).txt"},
                                              {"parsed_", "b.PNG", ".PNG", "parsed_b.PNG.txt"}}}),
                         [](const auto& row) {
                           // GoogleTest accepts only letters, digits and underscores in a case
                           // name, so a label with other punctuation would need more replacing
                           // here.
                           std::string name = row.param.what;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace qm::test

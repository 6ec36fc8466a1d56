/*
 * Checks that humanSize picks its unit after rounding: 999'999 bytes at one decimal read "1.0 MB",
 * not "1000.0 kB".
 */
#include "tools/folder/human_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qm::test {
namespace {

struct Size {
  std::uintmax_t bytes;
  // Has no effect below 1000, where whole bytes are shown: 999 with 1 reads "999 bytes".
  int decimals;
  std::string text;
};

TEST(HumanSize, ReadsInDecimalUnitsRoundedAsShown) {
  const Size rows[] = {
      {0, 1, "0 bytes"},
      {1, 1, "1 byte"},
      {999, 1, "999 bytes"},
      {1000, 1, "1.0 kB"},
      {999'949, 1, "999.9 kB"},
      {999'999, 1, "1.0 MB"},
      {262'144, 1, "262.1 kB"},
      {12'400'000'000, 1, "12.4 GB"},
      {3'141'592'653, 3, "3.142 GB"},
      {UINTMAX_MAX, 1, "18.4 EB"},
  };
  for (const Size& row : rows) EXPECT_EQ(humanSize(row.bytes, row.decimals), row.text) << row.bytes;
}

}  // namespace
}  // namespace qm::test

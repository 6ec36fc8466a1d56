#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/capture/capture_tools.h"
#include "tools/capture/image_text.h"
#include "tools/capture/news_article.h"
#include "tools/folder_operations.h"
#include "tools/host.h"
#include "tools/operation.h"
#include "tools/text/keyword_sort.h"
#include "tools/text/text_removal.h"

namespace qm {

// Every operation, in the order the CLI's usage lists them. The capture tools go through
// captureTools(), so that only they open the capture module and its libraries.
inline constexpr std::array kOperations{
    kOrganizeOperation,
    kBackupOperation,
    Operation{"remove-text", "TEXT SOURCE CHOSEN", 3, kTextRemovalTitle,
              [](const Arguments& a, ToolHost& host) { removeFromText(a[0], a[1], a[2], host); },
              [](const Arguments& a, ToolHost& host) { previewRemoveFromText(a[0], a[1], a[2], host); }},
    Operation{"ocr", "FOLDER", 1, kImageTextTitle,
              [](const Arguments& a, ToolHost& host) { captureTools().tesseract(a[0], host); },
              [](const Arguments& a, ToolHost& host) { captureTools().previewTesseract(a[0], host); }},
    Operation{"search-words", "TERMS NAME FOLDER", 3, kKeywordSortTitle,
              [](const Arguments& a, ToolHost& host) { searchWords(a[0], a[1], a[2], host); },
              [](const Arguments& a, ToolHost& host) { previewSearchWords(a[0], a[1], a[2], host); }},
    Operation{"news", "CHOSEN ADDRESS", 2, kNewsArticleTitle,
              [](const Arguments& a, ToolHost& host) { captureTools().website(a[0], a[1], host); }},
};

namespace detail {

// The row of the operation whose command is name, or the table's size. Indices rather than
// pointers, since GCC's UBSan null checks make a pointer into the table non-constant.
constexpr std::size_t rowOf(std::string_view name) {
  std::size_t row = 0;
  while (row < kOperations.size() && kOperations[row].name != name) ++row;
  return row;
}

// How many space-separated words text holds.
constexpr std::size_t wordCount(std::string_view text) {
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) ++words;
  }
  return words;
}

}  // namespace detail

// The operation whose command is name, or nullptr.
inline const Operation* findOperation(std::string_view name) {
  const std::size_t row = detail::rowOf(name);
  return row == kOperations.size() ? nullptr : &kOperations[row];
}

// The operation whose command is name; a name that is not in the table does not compile.
consteval const Operation& operation(std::string_view name) {
  const std::size_t row = detail::rowOf(name);
  if (row == kOperations.size()) throw "no operation has that name";
  return kOperations[row];
}

static_assert(std::ranges::all_of(kOperations,
                                  [](const Operation& row) {
                                    return detail::wordCount(row.usage) == row.arity;
                                  }),
              "each operation's usage names as many arguments as its arity");

}  // namespace qm

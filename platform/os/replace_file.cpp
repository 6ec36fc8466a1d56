/*
 * Swaps a finished temporary file in for a target: an identical target stays and the temporary
 * goes, while a different one is offered to the Trash, and the rename then runs whether or not the
 * Trash took it.
 */
#include "platform/os/replace_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/trash.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// True when the regular files at a and b hold the same bytes.
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::error_code failure;
  if (!fs::is_regular_file(a, failure) || !fs::is_regular_file(b, failure)) return false;
  // A failed file_size gives the largest value, so two failures would compare equal; testing
  // failure as well catches that.
  if (fs::file_size(a, failure) != fs::file_size(b, failure) || failure) return false;
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  static constexpr std::size_t kChunk = 65536;
  std::string one(kChunk, '\0');
  std::string other(kChunk, '\0');
  while (first && second) {
    first.read(one.data(), kChunk);
    second.read(other.data(), kChunk);
    // The last read comes up short: 70000 bytes arrive as 65536, then 4464, so only gcount bytes
    // are compared, not what the earlier read left behind.
    if (first.gcount() != second.gcount() || one.compare(0, static_cast<std::size_t>(first.gcount()), other,
                                                         0, static_cast<std::size_t>(second.gcount())) != 0)
      return false;
  }
  return first.eof() && second.eof();
}

}  // namespace

Replacement replaceFile(const std::string& temporary, const std::string& target) {
  const fs::path from = pathFromUtf8(temporary);
  const fs::path to = pathFromUtf8(target);
  Replacement replacement;
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(to, ignored))) {
    if (sameBytes(from, to)) {
      removeFile(temporary);
      return {Replacement::How::kUnchanged, {}};
    }
    replacement.whyNoTrash = moveToTrash(target);
    replacement.how =
        replacement.whyNoTrash.empty() ? Replacement::How::kTrashed : Replacement::How::kWithoutTrash;
  }
  try {
    renameOverFile(temporary, target);
  } catch (...) {
    // A failed removal must not hide the rename's own exception.
    fs::remove(from, ignored);
    throw;
  }
  return replacement;
}

}  // namespace qm

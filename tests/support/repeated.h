#pragma once

#include <cstddef>
#include <string>

namespace qm::test {

// piece written count times over, end to end.
inline std::string times(const std::string& piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

}  // namespace qm::test

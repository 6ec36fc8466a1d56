/*
 * Cuts one case-sensitive ".txt" off the end; a bare ".txt" becomes empty.
 */
#include "tools/chosen_path.h"

#include <string_view>

namespace qm {

std::string withoutFinalTxt(const std::string& chosen) {
  constexpr std::string_view kEnding = ".txt";
  return chosen.ends_with(kEnding) ? chosen.substr(0, chosen.size() - kEnding.size()) : chosen;
}

}  // namespace qm

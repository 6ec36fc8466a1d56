#pragma once

#include <string>

namespace qm {

// The path chosen in a save dialog without one final ".txt", the base that the text tools
// name their outputs from: "clean" and "clean.txt" both give "clean", "a.txt.txt" gives
// "a.txt", and a ".txt" in a folder's name or in another case ("Report.TXT") stays.
std::string withoutFinalTxt(const std::string& chosen);

}  // namespace qm

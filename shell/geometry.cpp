/*
 * Centres the fixed-size window on a screen and writes a geometry as text.
 */
#include "shell/geometry.h"

#include <cstdio>

namespace qm {

std::string WindowGeometry::text() const {
  char buffer[64];
  // Four 32-bit ints of up to 11 characters, three separators and the terminator need 48 bytes at
  // most.
  std::snprintf(buffer, sizeof buffer, "%dx%d+%d+%d", width, height, left, top);
  return buffer;
}

WindowGeometry centredGeometry(int screenWidth, int screenHeight) {
  // static_cast<int> truncates toward zero: -50.5 becomes -50 and -0.5 becomes 0.
  return {kWindowWidth, kWindowHeight, static_cast<int>(screenWidth / 2.0 - kWindowWidth / 2.0),
          static_cast<int>(screenHeight / 2.0 - kWindowHeight / 2.0)};
}

}  // namespace qm

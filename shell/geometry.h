#pragma once

#include <string>

namespace qm {

// Where the window goes: its size and the position of its top-left corner.
struct WindowGeometry {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;

  // "WIDTHxHEIGHT+LEFT+TOP"; a negative position stays negative ("700x650+-50+0").
  std::string text() const;
};

inline constexpr int kWindowWidth = 700;
inline constexpr int kWindowHeight = 650;

// The 700 x 650 window centred on a screen of this size: each edge at screen / 2 - window / 2,
// computed with fractions and truncated toward zero.
WindowGeometry centredGeometry(int screenWidth, int screenHeight);

}  // namespace qm

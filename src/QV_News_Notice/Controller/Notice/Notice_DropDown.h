#pragma once

// The height of the notice home's type drop-down when it opens: one 30-point
// row per notice type plus the "-2" (all types) row, at most half the screen.

#include <cstddef>

namespace Notice_DropDown {

inline constexpr double kRowHeight = 30;

constexpr double openHeight(std::size_t typeCount, double screenHeight) {
  const double rows = kRowHeight * static_cast<double>(typeCount) + kRowHeight;
  return rows >= screenHeight / 2 ? screenHeight / 2 : rows;
}

}  // namespace Notice_DropDown

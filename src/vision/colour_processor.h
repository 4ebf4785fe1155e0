// The colour processor scan: every pixel of ImageArray through the pixel functions the keyword cell
// chooses, the classified pixels counted in column and row bands, then the contour walk over the
// classes and the ISF code table. Results go to the keyword cell (column bands), cell 1612
// (light/dark) and cell 1613 (row bands).
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

inline constexpr int kImageOptionCells[] = {1607, 1608, 1609};
inline constexpr int kLightDarkCell = 1612;
inline constexpr int kImageBitCell = 1613;

// command "imagescanfunctions" or "imagescanfunctionscalibrate" (several passes that stop once a
// pass classifies more pixels than the count limit). The parameters come from the keyword cell
// KeywordCellNumber; a negative threshold f3 is refused with a status line and nothing is scanned.
void ColourProcessor(Ai& ai, std::string_view command);

// The light/dark value of the bright and dark pixel counts: 255 plus or minus their difference
// (thousands when above 1000), within 0..510; the status text part ", LD: +n" or ", LD: -n".
struct LightDark {
  int value;
  std::string text;
};
LightDark LightDarkOf(int bright, int dark);

}  // namespace vision

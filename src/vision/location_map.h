// The location map: a grid of 320 x 240 points kept in data\LocationFile.dat. From a position and
// a heading a fan of twelve rays marks the points it reaches; where the sensor code of the calling
// cell reports something at that distance and in that direction a point becomes a hit (green, red
// when hit often), and hits fade unless renewed. Keywords "mapcreate", "mapshow", "mapplace".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ai.h"

namespace vision {

inline constexpr int kLocationCell = 1624;
inline constexpr int kMapWidth = 320, kMapHeight = 240;
inline constexpr int kMapRecords = kMapWidth * kMapHeight;
inline constexpr std::size_t kLocationRecordSize = 292;
inline constexpr int kMapCentre = 38560;   // x 159, y 120

// One grid point of the file (little-endian, 292 bytes).
struct LocationRecord {
  std::int32_t x = 0, y = 0;
  std::int32_t level = 0;        // +10 per hit, fades by 1 per drawing pass while 1..34
  std::string marks;             // "oj1" once the point lay within the first seven steps of a ray
  std::int32_t colour = 0;       // red in the low byte
  std::int32_t lastStep = 0;
  std::int32_t lastPosition = 0;
  std::uint8_t state = 0;        // 0 never reached, 1 reached by a ray, 2 hit at the last reach

  using Bytes = std::array<unsigned char, kLocationRecordSize>;
  static LocationRecord Decode(const Bytes& bytes);
  Bytes Encode() const;
};

enum MapMode : int { kMapBuild = 1, kMapSweep = 2, kMapShow = 3, kMapLook = 4 };

// screen below 1 draws on the image window, 1 or more on the DirectX screen; above 1 it is also
// the stride of the build and drawing passes. The hit code is the input code of the cell in the
// record buffer. Always 0.
int LocationMap(Ai& ai, int position, float direction, int mode, int screen);

// The distance band (1..9) of ray step s.
int DistanceBand(int step);

// Keyword commands; f3 of the keyword cell is the screen argument.
void MapCreateCommand(Ai& ai);
void MapShowCommand(Ai& ai);
// f1, f2 (1-based column and row) and KeywordF7 (heading) place directly; with KeywordF7 empty the
// move command in the input code of cell 1624 moves the position and heading kept there.
void MapPlaceCommand(Ai& ai);

}  // namespace vision

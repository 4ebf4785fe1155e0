// The per-pixel colour functions of the colour scan. Each function switched on in ScanOptions
// recolours the pixel and may give it a class code; the keyword cell in the record buffer holds the
// parameters (f3 the threshold T of most functions).
#pragma once

#include <cstdint>
#include <span>

#include "core/ai.h"

namespace vision {

struct PixelWork;

// One row of the function table: the function number, what it does to the pixel, and the code.
struct PixelFunctionRow {
  int number;
  const char* what;
  void (*run)(PixelWork&);
};
// Every pixel function in the order CPPixel runs them ("13" stands for 13 and 14 together).
std::span<const PixelFunctionRow> PixelFunctionTable();

// Runs the switched-on pixel functions on colour (red + 256 x green + 65536 x blue) and returns
// the new colour. side 1 or 4: the pixel lies beyond the scan line. Leaves PixelClass, ScanLineHit
// and PixelLuma, counts BrightCount/DarkCount and keeps PrevLuma for the change functions.
// A negative threshold runs no function and returns the colour unchanged: the scan refuses such a
// cell before it starts, so a damaged cell never stops the program.
std::int32_t CPPixel(Ai& ai, std::int32_t colour, int side);

}  // namespace vision

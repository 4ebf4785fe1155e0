// Checks of the Huffman tables of JPEG data before the decoder sees it. A table that declares
// more than 256 codes overruns the decoder's arrays of 256 symbols (stb_image up to 2.27 writes past
// them), and a scan that decodes with a table no segment defined makes the decoder read tables it
// never filled; such a file is refused before any decoding.
#pragma once

#include <span>

namespace vision {

// True when bytes are no JPEG data, or when every Huffman table (DHT segment) that the decoder could
// reach, before or between the scans, declares at most 256 codes.
bool JpegHuffmanTablesFit(std::span<const unsigned char> bytes);

// True when bytes are no JPEG data, or when every table a scan decodes with was defined by a DHT
// segment before that scan (a progressive scan names tables it does not use: those are not asked
// for).
bool JpegScansHaveTheirTables(std::span<const unsigned char> bytes);

}  // namespace vision

// A check of the Huffman tables of JPEG data before the decoder sees it. A table that declares
// more than 256 codes overruns the decoder's arrays of 256 symbols (stb_image up to 2.27 writes past
// them), so such a file is refused before any decoding.
#pragma once

#include <span>

namespace vision {

// True when bytes are no JPEG data, or when every Huffman table (DHT segment) that the decoder could
// reach, before or between the scans, declares at most 256 codes.
bool JpegHuffmanTablesFit(std::span<const unsigned char> bytes);

}  // namespace vision

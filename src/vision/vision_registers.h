// Registers of the vision area and the user window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/zeroed_array.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace vision {

class ImageLoadThread;

// The picture of the vision functions: one colour (red + 256 x green + 65536 x blue) per pixel,
// row y and column x counted from 1, rows 645 elements apart, rows 0..482.
inline constexpr int kImageRowLength = 645;
inline constexpr int kImageRows = 483;
// The class byte per pixel of the scans, rows 655 bytes apart, rows 0..482.
inline constexpr int kClassRowLength = 655;

struct ImageArrayStore {
  ai_mem::ZeroedArray<std::int32_t> cells{std::size_t(kImageRowLength) * kImageRows};
  // Element (y, x); positions outside the store read as 0 and are never written.
  std::int32_t At(int y, int x) const;
  void Set(int y, int x, std::int32_t colour);
};

struct PixelClassStore {
  ai_mem::ZeroedArray<std::uint8_t> cells{std::size_t(kClassRowLength) * kImageRows};
  std::uint8_t At(int y, int x) const;
  void Set(int y, int x, std::uint8_t code);
};

// Luminance memory of the change functions: one entry per pixel number 1..307,200 (entry 0 unused).
inline constexpr int kPrevLumaPixels = 307200;

// The drawing surface of the DirectX window: an off-screen picture presented by a flip.
struct DXScreenState {
  bool open = false;
  platform::Canvas surface;
  std::int64_t lastFlipMs = -1;   // clock tick of the last flip, for the frame rate
  int framesPerSecond = 0;
  // Points walked by the lines drawn since the screen opened. A line is cut to the screen before
  // it is walked, so each adds at most the screen's width or height (plus one).
  std::int64_t linePoints = 0;
};

struct VisionRegisters {
  VisionRegisters();
  ~VisionRegisters();
  VisionRegisters(const VisionRegisters&) = delete;
  VisionRegisters& operator=(const VisionRegisters&) = delete;

  platform::WindowId UserWin = 0;   // the user window built from cells; 0 while it does not exist
  int VisionScan = 1;
  std::uint8_t FaceOn = 0;          // 1 = the talking face speaks each reply
  std::array<int, 4> RefColour{};   // [1..3]: the numbers of the last colour text parsed
  platform::WindowId ImageWin = 0;   // the image window; 0 while it does not exist
  platform::WindowId DXWin = 0;      // the drawing window of the image array; 0 while closed
  std::array<int, 10> BrowserCells{};   // element i: the cell of embedded browser i (1..9)
  std::uint8_t BrowserLoading = 0;      // 1 while a browser's status text says a page is loading
  int FaceCell = 0;                     // the "uwface" cell of the last user window build, 0 = none
  int TalkFaceCount = 0;                // mouth movements still to show for the reply being said
  std::uint8_t KeyDownLatch = 0;        // 1 from a key press in the user window until its release
  platform::Colour UserWinBack;         // the user window's background colour
  platform::Canvas UserWinPicture;      // the picture last shown by a "uwimage" tag; empty = none
  std::string NNEVSString02;            // the image code being built by the vision scan
  // Image change packets: the channel marker of full-frame sends (247..250), the marker the
  // receiver last saw, and [1] the length of the last packet sent, [2] the change sensitivity.
  int ICSMarker = 247;
  int ICSReceiveMarker = 0;
  std::array<int, 3> ICSMode0{};
  // The location map: the record numbers reached by the sixth ray of the last sweep (from [1]).
  std::array<int, 100> LocationRays{};
  int ImagePlayRow = 0;   // the scan row of the last "imageplay"
  int DXScanStep = 1;
  std::uint8_t DXLarge = 0;          // 1 = the 640 x 480 picture area
  std::vector<std::string> ISFCodes = std::vector<std::string>(10000);
  std::vector<int> ISFMatchCounts = std::vector<int>(10000);
  int ISFCount = 0;

  // The pixel functions of the colour scan: which functions run, their results and their memory.
  std::array<std::uint8_t, 31> ScanOptions{};       // [k] = 1: pixel function k on
  std::array<std::uint8_t, 28> ImageOptionBits{};   // [1..27]: luminance band k of function 18 on
  int PixelIndex = 0;                               // running pixel number of the scan
  ai_mem::ZeroedArray<std::uint8_t> PrevLuma{kPrevLumaPixels + 1};
  int ChangeCount = 0;
  int PixelClass = 0;     // class code of the pixel just processed, 0 = none
  int ScanLineHit = 0;    // 1 = that pixel got a class and lies beyond the scan line
  int PixelLuma = 0;
  int BrightCount = 0, DarkCount = 0;

  ImageArrayStore ImageArray;
  PixelClassStore PixelClassMap;
  // The decoded current picture (BackgroundImage), the picture of the image load and scan
  // (ImagePicture) and the picture of the DirectX screen (ScanImage); empty = none.
  platform::Canvas BackgroundPicture;
  platform::Canvas ImagePicture;
  platform::Canvas ScanImage;
  DXScreenState DXScreen;
  std::unique_ptr<ImageLoadThread> LoadThread;   // the image load and scan thread
  std::uint8_t ThreadRunning = 0;
};

}  // namespace vision

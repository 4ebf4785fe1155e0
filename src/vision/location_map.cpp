/*
 * Keeps a map of points as fixed-size records in a file and traces a fan of rays over it from a
 * position and a direction. LocationMap opens the file and runs one mode: build, sweep, look or
 * show. A sweep updates the records step by step; a second pass then fades the hits and draws the
 * points. MapPlaceCommand turns or moves the stored place, taking moves from the LocationRays
 * entries that a sweep or look filled. ReadCell overwrites the shared record buffer
 * NNExpandedFields, so values needed later are copied out first.
 */
#include "vision/location_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "vision/picture_file.h"
#include "core/output_file.h"

namespace vision {

namespace {

using ai_text::NumText;

// A direction as a number text: four decimals when it is not whole.
std::string Real(float v) { return ai_text::RealText(v, ai_text::kRealDecimals); }

// Colour values hold red in the lowest byte, so kRed is 0x0000FF and kBlue is 0xFF0000.
constexpr std::int32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr int kRays = 12, kRaySteps = 22, kMarkedSteps = 7;
// Steps 6 to 22 of ray 6 are kept, 17 entries for one walk. This ray runs close to the heading:
// Run starts the fan 5 units before it and adds 0.72 for each ray, 4.32 by the sixth.
constexpr int kRaysToKeep = 6, kMaxKeptRays = 99;
constexpr int kBlock = 1024;   // records read and written at a time in the passes over the map

// Stores the lowest byte first, whatever the machine's byte order. The unsigned copy makes the
// shifts well defined for negative values.
void PutInt(LocationRecord::Bytes& b, std::size_t at, std::int32_t v) {
  const auto u = std::uint32_t(v);
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(u >> (8 * k));
}
std::int32_t GetInt(const LocationRecord::Bytes& b, std::size_t at) {
  std::uint32_t u = 0;
  for (std::size_t k = 0; k < 4; ++k) u |= std::uint32_t(b[at + k]) << (8 * k);
  return std::int32_t(u);
}

// The map file, read and written a record (or a block of records) at a time where it lies.
class MapFile {
 public:
  // Only a regular file opens (made when missing), never through a link at its name: a folder,
  // a FIFO or a link there is no map file.
  explicit MapFile(const std::filesystem::path& path)
      : fd_(ai_text::OpenOutput(path, ai_text::WriteMode::kUpdate)) {}
  ~MapFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }

  // Records first..first+count-1; those past the end of the file read as zero.
  std::vector<LocationRecord::Bytes> ReadBlock(int first, int count) {
    // Starts as zeros, so what the reads below don't reach stays zero, both past the end of the
    // file and after a read error.
    std::vector<LocationRecord::Bytes> out(std::size_t(count), LocationRecord::Bytes{});
    char* into = reinterpret_cast<char*>(out.data());
    const std::size_t size = out.size() * kLocationRecordSize;
    for (std::size_t done = 0; done < size;) {
      const ssize_t got = ::pread(fd_, into + done, size - done, Offset(first) + off_t(done));
      // An interrupted call is repeated, and a short read goes on from where it stopped.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += std::size_t(got);
    }
    return out;
  }
  void WriteBlock(int first, const std::vector<LocationRecord::Bytes>& records) {
    const char* from = reinterpret_cast<const char*>(records.data());
    const std::size_t size = records.size() * kLocationRecordSize;
    for (std::size_t done = 0; done < size;) {
      const ssize_t put = ::pwrite(fd_, from + done, size - done, Offset(first) + off_t(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += std::size_t(put);
    }
  }
  LocationRecord Read(int n) { return LocationRecord::Decode(ReadBlock(n, 1)[0]); }
  void Write(int n, const LocationRecord& r) { WriteBlock(n, {r.Encode()}); }

 private:
  // Record numbers start at 1, so record 1 lies at offset 0. Both factors are widened before they
  // are multiplied, which keeps the product from overflowing int.
  static off_t Offset(int n) { return off_t(n - 1) * off_t(kLocationRecordSize); }
  int fd_ = -1;
};

// Every stride-th record from 1, in blocks; visit(n, record) returns true when it changed it.
template <typename Visit>
void ForEachRecord(MapFile& map, int stride, Visit visit) {
  // A changed block is written back whole, so visit must not write records through map itself: the
  // block would put the old contents back. With stride 3, records 1, 4, 7 and so on are visited,
  // counted across block borders; stride must be at least 1.
  for (int first = 1; first <= kMapRecords; first += kBlock) {
    const int count = std::min(kBlock, kMapRecords - first + 1);
    auto block = map.ReadBlock(first, count);
    bool changed = false;
    for (int i = 0; i < count; ++i) {
      const int n = first + i;
      if ((n - 1) % stride != 0) continue;
      LocationRecord r = LocationRecord::Decode(block[std::size_t(i)]);
      if (visit(n, r)) {
        block[std::size_t(i)] = r.Encode();
        changed = true;
      }
    }
    if (changed) map.WriteBlock(first, block);
  }
}

void DrawPoint(Ai& ai, int screen, int x, int y, std::int32_t colour) {
  if (screen >= 1) {
    DXWritePixel(ai, x, y, colour);
    return;
  }
  if (ai.vision.ImageWin == 0) return;
  // Only the canvas is changed here. LocationMap calls CanvasChanged once after the points are
  // drawn, not for each of them.
  if (platform::Canvas* canvas = ai.platform.ui().WindowCanvas(ai.vision.ImageWin)) canvas->SetPixel(x, y, RgbOf(colour));
}

void Build(Ai& ai, MapFile& map, int stride) {
  Notifications(ai, "LocationMap...building map...");
  int next = 0;   // the records written take the grid points in reading order
  for (int first = 1; first <= kMapRecords; first += kBlock) {
    const int count = std::min(kBlock, kMapRecords - first + 1);
    // With stride 1 each record is replaced, so a zeroed block will do. With a larger stride the
    // records in between must be read first, because the whole block is written back.
    std::vector<LocationRecord::Bytes> block = stride == 1 ? std::vector<LocationRecord::Bytes>(std::size_t(count))
                                                          : map.ReadBlock(first, count);
    for (int i = 0; i < count; ++i) {
      if ((first + i - 1) % stride != 0) continue;
      LocationRecord r;
      // The point comes from the count of records written, not from the record number: with stride
      // 3, records 1, 4 and 7 get x 0, 1 and 2 in the first row.
      r.x = next % kMapWidth;
      r.y = next / kMapWidth;
      ++next;
      block[std::size_t(i)] = r.Encode();
    }
    map.WriteBlock(first, block);
  }
  Notifications(ai, "LocationMap...building map...DONE");
}

// One sweep of twelve rays: Run fans out the directions, Walk follows a ray, and Step updates the
// record at each point. The digits of hitCode serve twice, once for the distance band and once for
// the ray band.
struct Sweep {
  Ai& ai;
  MapFile& map;
  int position;
  int mode;
  std::string hitCode;
  // Counts how often the rounded direction has changed since the fan began.
  int rayBand = 0;
  int kept = 0;   // entries of LocationRays written by this sweep

  bool HitDigit(int digit) const {
    // Digits count from 1, and one past the end of the code is no hit.
    return digit >= 1 && std::size_t(digit) <= hitCode.size() && hitCode[std::size_t(digit - 1)] == '1';
  }

  // Here reduced is the direction within the quarter, and each step shares a length of 1 between
  // the two axes. With reduced 7.5 in quarter 1, steps 1 and 2 both round to (1, -1) and step 3 to
  // (2, -2), so a ray can visit a record twice.
  void Walk(int ray, int quarter, float reduced) {
    const float f = reduced / 15.0f;
    float a = 0.0f, b = 0.0f;
    for (int s = 1; s <= kRaySteps; ++s) {
      a += f;
      b += 1.0f - f;
      const int ra = int(std::lround(a)), rb = int(std::lround(b));
      int dx = 0, dy = 0;
      // The quarters turn from -y through +x and +y to -x, each starting where the one before
      // ends: quarter 1 at 15 and quarter 2 at 0 both run along +x.
      switch (quarter) {
        case 1: dx = ra, dy = -rb; break;
        case 2: dx = rb, dy = ra; break;
        case 3: dx = -ra, dy = rb; break;
        default: dx = -rb, dy = -ra; break;
      }
      const int n = position + dx + kMapWidth * dy;
      if (n < 1 || n > kMapRecords) return;   // the ray has left the map
      Step(ray, s, n);
    }
  }

  void Step(int ray, int s, int n) {
    LocationRecord r = map.Read(n);
    // Entries are filled from 1, so a sweep never writes entry 0.
    if (ray == kRaysToKeep && s > 5 && kept < kMaxKeptRays) ai.vision.LocationRays[std::size_t(++kept)] = n;
    r.state = 1;
    // Added only once, so that repeated sweeps don't fill the limited marks field.
    if (s <= kMarkedSteps && r.marks.find("oj1") == std::string::npos) r.marks += "oj1";
    // A hit needs a 1 at both places: step 10 lies in distance band 2, so in ray band 3 the digits
    // 2 and 3 must both be 1. Ray band 0, before the first change of the rounded direction, counts
    // as 1. A look skips this and leaves colour and level alone.
    if (mode == kMapSweep && HitDigit(DistanceBand(s)) && HitDigit(std::max(rayBand, 1))) {
      r.colour = kGreen;
      r.state = 2;
      r.level += 10;
    }
    r.lastStep = s;
    r.lastPosition = position;
    map.Write(n, r);
  }

  void Run(float direction) {
    auto& sh = ai.shell;
    sh.ScroleWords = "position:" + NumText(position) + " Direction:" + Real(direction);
    Scrole(ai);
    if (position < 1 || position > kMapRecords) position = kMapCentre;
    if (direction > 60.0f) direction = 60.0f;
    // Directions lie on a circle of 60. Heading 20 gives rays from 15.72 to 23.64, which round to
    // 16 up to 24 and so make ray bands 1 to 9.
    direction -= 5.0f;
    if (direction < 0.0f) direction += 60.0f;
    long previous = std::lround(direction);
    for (int ray = 1; ray <= kRays; ++ray) {
      direction += 0.72f;
      if (direction > 60.0f) direction -= 60.0f;
      if (std::lround(direction) != previous) ++rayBand, previous = std::lround(direction);
      sh.ScroleWords = "position" + NumText(position) + ", Direction" + Real(direction) + ", LVInt09" +
                       NumText(rayBand);
      Scrole(ai);
      // Each quarter's test sees the direction as the quarters before it left it.
      float d = direction;
      // Just above 15 two quarters are walked: 15.72 goes through quarter 1 as 15.72 and then
      // through quarter 2 as 0.72.
      if (d < 16.0f) Walk(ray, 1, d);
      if (d > 15.0f && d < 31.0f) d -= 15.0f, Walk(ray, 2, d);
      if (d > 30.0f && d < 46.0f) d -= 30.0f, Walk(ray, 3, d);
      if (d > 45.0f && d < 61.0f) d -= 45.0f, Walk(ray, 4, d);
    }
  }
};

// Blue shows points that lay within the first seven steps of a ray, and only while f11 of the
// location cell holds a text.
bool ShownBlue(const brain::BrainCell& locationCell, const LocationRecord& r) {
  return !locationCell.Translation11.empty() && r.marks.find("oj1") != std::string::npos;
}

void Show(Ai& ai, MapFile& map, int screen, int stride) {
  ClearImageWindow(ai, screen);
  brain::ReadCell(ai, kLocationCell);
  const brain::BrainCell location = ai.brain.NNExpandedFields;
  ForEachRecord(map, stride, [&](int, LocationRecord& r) {
    const std::int32_t colour = ShownBlue(location, r) ? kBlue : r.colour;
    if (colour != 0) DrawPoint(ai, screen, r.x, r.y, colour);
    // Returning false keeps the file unchanged when the map is only shown.
    return false;
  });
}

// The drawing pass after a sweep: hits fade, lasting hits turn red.
void FadeAndDraw(Ai& ai, MapFile& map, int screen, int stride) {
  ClearImageWindow(ai, screen);
  brain::ReadCell(ai, kLocationCell);
  const brain::BrainCell location = ai.brain.NNExpandedFields;
  ForEachRecord(map, stride, [&](int, LocationRecord& r) {
    const LocationRecord before = r;
    // With one hit per sweep the level goes from 10 to 9, 19 to 18 and 28 to 27. The fourth hit
    // makes it 37, which no longer fades, and green turns red.
    if (r.level >= 1 && r.level <= 34) {
      if (--r.level == 0) r.colour = 0;
    } else if (r.colour == kGreen) {
      r.colour = r.level > 35 ? kRed : 0;
    }
    const bool blue = ShownBlue(location, r);
    const std::int32_t colour = blue ? kBlue : r.colour;
    // State stays in the file, so points that earlier sweeps passed without a hit are drawn too,
    // even with colour 0.
    if (colour == kWhite || colour == kRed || colour == kGreen || blue || r.state == 1)
      DrawPoint(ai, screen, r.x, r.y, colour);
    return r.level != before.level || r.colour != before.colour;
  });
}

}  // namespace

LocationRecord LocationRecord::Decode(const Bytes& b) {
  LocationRecord r;
  r.x = GetInt(b, 0);
  r.y = GetInt(b, 4);
  r.level = GetInt(b, 8);
  const char* marks = reinterpret_cast<const char*>(b.data() + 12);
  // The limit keeps a field with no ending zero from running on into the colour behind it.
  r.marks.assign(marks, strnlen(marks, 260));
  r.colour = GetInt(b, 272);
  r.lastStep = GetInt(b, 276);
  r.lastPosition = GetInt(b, 284);
  r.state = b[288];
  return r;
}

LocationRecord::Bytes LocationRecord::Encode() const {
  // Starting from zeros clears the bytes that no field uses, such as 280 to 283. It also gives
  // marks its ending zero, since at most 259 of its 260 bytes are copied.
  Bytes b{};
  PutInt(b, 0, x);
  PutInt(b, 4, y);
  PutInt(b, 8, level);
  std::memcpy(b.data() + 12, marks.data(), std::min<std::size_t>(marks.size(), 259));
  PutInt(b, 272, colour);
  PutInt(b, 276, lastStep);
  PutInt(b, 284, lastPosition);
  b[288] = state;
  return b;
}

// Gives bands 1 to 9: step 9 is 5.29 before rounding and lands in band 1, step 10 in band 2 and
// step 22 in band 9.
int DistanceBand(int step) { return std::clamp(int(std::lround(step / 1.7)), 5, 13) - 4; }

int LocationMap(Ai& ai, int position, float direction, int mode, int screen) {
  // A screen value below 1 means the image window and from 1 on the DirectX screen. Above 1 it is
  // also the stride, so 3 uses every third record.
  const int stride = screen > 1 ? screen : 1;
  // Taken before ReadCell replaces the buffer: a sweep uses the caller's InputCode as its hit
  // code.
  const std::string hitCode = ai.brain.NNExpandedFields.InputCode.str();
  brain::ReadCell(ai, 1613);
  {
    MapFile map(HomePath(ai, "data\\LocationFile.dat"));
    if (!map.IsOpen()) {
      ShowMsg(ai, "Problem opening LVFileName", "Stop");
    } else if (mode == kMapBuild) {
      Build(ai, map, stride);
    } else if (mode == kMapSweep || mode == kMapLook) {
      Sweep{ai, map, position, mode, hitCode}.Run(direction);
      if (mode == kMapSweep) FadeAndDraw(ai, map, screen, stride);
    } else if (mode == kMapShow) {
      Show(ai, map, screen, stride);
    }
  }
  if (screen < 1 && ai.vision.ImageWin != 0) ai.platform.ui().CanvasChanged(ai.vision.ImageWin);
  if (screen > 0) DXFlip(ai);
  return 0;
}

void MapCreateCommand(Ai& ai) {
  // Building uses neither position nor direction, so 20 and 4.5 have no effect here.
  ai.shell.MiscInt = LocationMap(ai, 20, 4.5f, kMapBuild, ai.brain.NNExpandedFields.Translation3);
}

void MapShowCommand(Ai& ai) { LocationMap(ai, 20, 4.5f, kMapShow, ai.brain.NNExpandedFields.Translation3); }

void MapPlaceCommand(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  auto& sh = ai.shell;
  // Read before the location cell takes the keyword cell's place in the buffer.
  const int screen = cell.Translation3;
  // With KeywordF7 filled, it gives the direction of a sweep from the column and row in f1 and f2,
  // both counted from 1. The stored place is not changed.
  if (!ai.keywords.KeywordF7.empty()) {
    const int column = cell.Translation1, row = cell.Translation2;
    if (column >= 1 && column <= kMapWidth && row >= 1 && row <= kMapHeight)
      sh.MiscInt = LocationMap(ai, (row - 1) * kMapWidth + column, float(ai_text::Val(ai.keywords.KeywordF7)), kMapSweep,
                               screen);
    return;
  }
  // Since cell refers to the buffer, it shows the location cell after ReadCell. The incoming code
  // is kept because LocationMap expects it in InputCode.
  const std::string kept = cell.InputCode.str();
  brain::ReadCell(ai, kLocationCell);
  int heading = int(std::lround(ai_text::Val(cell.Translation7.view())));
  int position = int(std::lround(ai_text::Val(cell.Translation8.view())));
  // A move along a ray of the last sweep takes an entry of LocationRays by the index in f3 or f4.
  const auto rayEntry = [&](int index, int& to) {
    if (index < 0 || index >= int(ai.vision.LocationRays.size())) {
      sh.ScroleWords = "KEY: MAP:   ray index" + NumText(index) + " is outside 0 to 99";
      Scrole(ai);
      return false;
    }
    to = ai.vision.LocationRays[std::size_t(index)];
    return true;
  };
  const std::string command = cell.InputCode.str();
  bool back = false;
  if (command == "111100000") {
    if (!rayEntry(cell.Translation3, position)) return;
  } else if (command == "110100000") {
    heading -= cell.Translation1;
    // Wraps on the circle of 60: heading 5 less 10 gives 55.
    if (heading < 0) heading += 60;
  } else if (command == "101100000") {
    heading += cell.Translation2;
    if (heading > 60) heading -= 60;
  } else if (command == "100100000") {
    back = true;
    // A move back needs points behind the place: heading 10 looks towards 40, which refills
    // LocationRays, and f4 then picks the new position. The heading itself stays.
    const int reversed = heading >= 30 ? heading - 30 : heading + 30;
    cell.InputCode = kept;
    LocationMap(ai, position, float(reversed), kMapLook, screen);
    // LocationMap has put another cell into the buffer, so the location cell is read again before
    // f4 is used and the cell is written.
    brain::ReadCell(ai, kLocationCell);
    if (!rayEntry(cell.Translation4, position)) return;
  } else {
    cell.InputCode = "000000000";
    brain::WriteCell(ai, kLocationCell);
    sh.ScroleWords = "KEY: MAP:   input code reset";
    Scrole(ai);
    return;
  }
  cell.Translation7 = NumText(heading);
  cell.Translation8 = NumText(position);
  // Written before kept returns to InputCode; otherwise the hit code would replace the command
  // stored in the cell.
  brain::WriteCell(ai, kLocationCell);
  cell.InputCode = kept;
  if (!back) sh.MiscInt = LocationMap(ai, position, float(heading), kMapSweep, screen);
}

}  // namespace vision

// The location map: the record file, the sweep's rays and hits, the fading, and "mapplace".
#include "vision/location_map.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/text.h"
#include "vision/vision_fixture.h"

namespace {

using vision::LocationRecord;

constexpr std::int32_t kGreen = 0x00FF00, kRed = 0x0000FF;

struct LocationMapTest : ::testing::Test, vision_test::VisionFixture {
  std::filesystem::path File() { return t.home() / "data" / "LocationFile.dat"; }
  void Create(int f3 = 0) {
    Keyword().Translation3 = f3;
    vision::MapCreateCommand(ai());
  }
  LocationRecord Record(int n) {
    std::ifstream f(File(), std::ios::binary);
    LocationRecord::Bytes b{};
    f.seekg(std::streamoff(n - 1) * 292);
    f.read(reinterpret_cast<char*>(b.data()), 292);
    return LocationRecord::Decode(b);
  }
  void Put(int n, const LocationRecord& r) {
    std::fstream f(File(), std::ios::binary | std::ios::in | std::ios::out);
    const auto b = r.Encode();
    f.seekp(std::streamoff(n - 1) * 292);
    f.write(reinterpret_cast<const char*>(b.data()), 292);
  }
  // A sweep and drawing pass from the centre, heading 4.5, with the hit code in the buffer.
  void Sweep(const std::string& hits, int position = vision::kMapCentre, float heading = 4.5f, int mode = 2) {
    Keyword().InputCode = hits;
    vision::LocationMap(ai(), position, heading, mode, 1);
  }
  void PutLocationCell(int heading, int position, const std::string& command, int f1 = 0, int f2 = 0, int f3 = 0,
                       int f4 = 0) {
    brain::BrainCell c;
    c.Translation7 = std::to_string(heading);
    c.Translation8 = std::to_string(position);
    c.InputCode = command;
    c.Translation1 = f1, c.Translation2 = f2, c.Translation3 = f3, c.Translation4 = f4;
    t.PutCell(vision::kLocationCell, c);
  }
  void Place(const std::string& f7 = "", int f1 = 0, int f2 = 0) {
    Keyword() = {};
    Keyword().Translation1 = f1, Keyword().Translation2 = f2, Keyword().Translation3 = 1;
    Keyword().InputCode = "111111111";
    ai().keywords.KeywordF7 = f7;
    vision::MapPlaceCommand(ai());
  }
};

TEST_F(LocationMapTest, ARecordIs292BytesWithItsFieldsInPlace) {
  LocationRecord r;
  r.x = 1, r.y = 2, r.level = 3, r.marks = "oj1", r.colour = 0x0000FF, r.lastStep = 22, r.lastPosition = 38560;
  r.state = 2;
  const LocationRecord::Bytes b = r.Encode();
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b[8], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 12), 4), std::string("oj1\0", 4));
  EXPECT_EQ(b[272], 255);
  EXPECT_EQ(b[276], 22);
  EXPECT_EQ(b[280], 0);
  EXPECT_EQ(b[284] + 256 * b[285], 38560);
  EXPECT_EQ(b[288], 2);
  const LocationRecord back = LocationRecord::Decode(b);
  EXPECT_EQ(back.marks, "oj1");
  EXPECT_EQ(back.lastPosition, 38560);
}

TEST_F(LocationMapTest, MapCreateWritesEveryGridPoint) {
  Create();
  EXPECT_EQ(std::filesystem::file_size(File()), 22425600u);
  struct Case { int n, x, y; };
  for (const Case c : {Case{1, 0, 0}, Case{320, 319, 0}, Case{321, 0, 1}, Case{38560, 159, 120}, Case{76800, 319, 239}}) {
    EXPECT_EQ(Record(c.n).x, c.x) << c.n;
    EXPECT_EQ(Record(c.n).y, c.y) << c.n;
  }
  EXPECT_TRUE(Traced("Notifications:LocationMap...building map...DONE"));
}

TEST_F(LocationMapTest, TheDistanceBandsOfTheRaySteps) {
  const int bands[23] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7, 8, 8, 9};
  for (int s = 1; s <= 22; ++s) EXPECT_EQ(vision::DistanceBand(s), bands[s]) << s;
}

TEST_F(LocationMapTest, ASweepMarksTheRaysAndHitsWhereTheCodeSays) {
  OpenDXWindow();
  Create();
  Sweep("111111111");
  // The first ray (0.22 units, nearly straight up): its last step is 22 rows up, hit once, faded
  // once by the drawing pass.
  LocationRecord far = Record(vision::kMapCentre - 22 * 320);
  EXPECT_EQ(far.level, 9);
  EXPECT_EQ(far.colour, kGreen);
  EXPECT_EQ(far.state, 2);
  EXPECT_EQ(far.lastStep, 22);
  EXPECT_EQ(far.lastPosition, vision::kMapCentre);
  EXPECT_EQ(far.marks, "");
  EXPECT_EQ(ai().vision.DXScreen.surface.Pixel(159, 98), (platform::Rgb{0, 255, 0}));
  // The point just above the centre lies on the first step of eleven rays: a lasting hit.
  LocationRecord near = Record(vision::kMapCentre - 320);
  EXPECT_EQ(near.marks, "oj1");
  EXPECT_EQ(near.colour, kRed);
  // The sixth ray (3.82 units) from its sixth step on: two right, four up first.
  EXPECT_EQ(ai().vision.LocationRays[1], vision::kMapCentre + 2 - 4 * 320);
  EXPECT_NE(ai().vision.LocationRays[17], 0);
  EXPECT_EQ(ai().vision.LocationRays[18], 0);
  bool lastRay = false;
  for (const auto& line : t.StatusLines()) lastRay |= line.find("position 38560, Direction 8.1400, LVInt09 9") != std::string::npos;
  EXPECT_TRUE(lastRay);

  // A code of one digit: only distance band 1 of ray band 1 could hit; step 22 is only reached.
  Create();
  Sweep("1");
  far = Record(vision::kMapCentre - 22 * 320);
  EXPECT_EQ(far.level, 0);
  EXPECT_EQ(far.state, 1);
  EXPECT_EQ(far.colour, 0);
  Create();
  Sweep("000000000");
  EXPECT_EQ(Record(vision::kMapCentre - 320).level, 0);
  EXPECT_EQ(Record(vision::kMapCentre - 320).marks, "oj1");
}

TEST_F(LocationMapTest, HitsFadeAndLastingHitsTurnRed) {
  Create();
  struct Case { int level; std::int32_t colour; int levelAfter; std::int32_t colourAfter; };
  const Case cases[] = {
      {36, kGreen, 36, kRed}, {35, kGreen, 35, 0}, {10, kGreen, 9, kGreen}, {1, kGreen, 0, 0}, {50, kRed, 50, kRed},
  };
  // The top row lies beyond every ray from the centre.
  for (int k = 0; k < 5; ++k) {
    LocationRecord r = Record(k + 1);
    r.level = cases[k].level;
    r.colour = cases[k].colour;
    Put(k + 1, r);
  }
  Sweep("000000000");
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Record(k + 1).level, cases[k].levelAfter) << k;
    EXPECT_EQ(Record(k + 1).colour, cases[k].colourAfter) << k;
  }
  // A single hit (level 10) is black after ten drawing passes.
  for (int pass = 2; pass <= 10; ++pass) Sweep("000000000");
  EXPECT_EQ(Record(3).level, 0);
  EXPECT_EQ(Record(3).colour, 0);
}

TEST_F(LocationMapTest, MapPlaceTakesOneBasedColumnAndRow) {
  OpenDXWindow();
  Create();
  Place("4.5", 160, 121);   // column 160, row 121: the centre record
  EXPECT_EQ(Record(vision::kMapCentre - 22 * 320).lastPosition, vision::kMapCentre);
  // The bottom row is on the map; rays heading down leave it at once and stop there.
  Place("30", 5, 240);
  EXPECT_EQ(std::filesystem::file_size(File()), 22425600u);
  // Heading up from the bottom row they do reach the map.
  Place("0", 5, 240);
  EXPECT_EQ(Record(239 * 320 + 5 - 320).lastPosition, 239 * 320 + 5);
  // Outside the grid nothing happens.
  const auto before = Record(1);
  Place("4.5", 0, 5);
  Place("4.5", 321, 5);
  Place("4.5", 5, 241);
  EXPECT_EQ(Record(1).lastPosition, before.lastPosition);
  EXPECT_EQ(std::filesystem::file_size(File()), 22425600u);
}

TEST_F(LocationMapTest, MoveCommandsOfCell1624MoveThePositionAndHeading) {
  Create();
  ai().vision.LocationRays[3] = 12345;
  struct Case { const char* command; int heading, f1, f2, f3; const char* headingAfter; const char* positionAfter; };
  const Case cases[] = {
      {"110100000", 10, 15, 0, 0, " 55", " 38560"},   // left by 15
      {"101100000", 50, 0, 15, 0, " 5", " 38560"},    // right by 15
      {"111100000", 20, 0, 0, 3, " 20", " 12345"},    // forward to ray entry 3
  };
  for (const Case& c : cases) {
    ai().vision.LocationRays[3] = 12345;
    PutLocationCell(c.heading, vision::kMapCentre, c.command, c.f1, c.f2, c.f3);
    Place();
    const brain::BrainCell cell = t.Cell(vision::kLocationCell);
    EXPECT_EQ(cell.Translation7, c.headingAfter) << c.command;
    EXPECT_EQ(cell.Translation8, c.positionAfter) << c.command;
    EXPECT_EQ(cell.InputCode, c.command) << "the command stays";
  }
}

TEST_F(LocationMapTest, BackLooksTheOtherWayWithoutHitsAndKeepsTheHeading) {
  Create();
  PutLocationCell(40, vision::kMapCentre, "100100000", 0, 0, 0, 2);
  Place();
  const brain::BrainCell cell = t.Cell(vision::kLocationCell);
  EXPECT_EQ(cell.Translation7, " 40");
  // Heading 10 looked along (right of up): the sixth ray's entries lie up and to the right.
  const int moved = ai().vision.LocationRays[2];
  EXPECT_EQ(cell.Translation8, ai_text::NumText(moved));
  EXPECT_LT(moved, vision::kMapCentre);
  EXPECT_GT(moved % 320, vision::kMapCentre % 320);
  EXPECT_EQ(Record(moved).state, 1);
  EXPECT_EQ(Record(moved).level, 0) << "a look back makes no hits";
}

TEST_F(LocationMapTest, AnUnknownCommandOrABadRayIndexIsRefused) {
  Create();
  PutLocationCell(10, vision::kMapCentre, "000000001");
  Place();
  EXPECT_EQ(t.Cell(vision::kLocationCell).InputCode, "000000000");
  EXPECT_EQ(ai().shell.LastScroleWords, "KEY: MAP:   input code reset");
  for (const int index : {100, -1}) {
    PutLocationCell(10, vision::kMapCentre, "111100000", 0, 0, index);
    Place();
    EXPECT_EQ(t.Cell(vision::kLocationCell).Translation8, "38560") << index;
    EXPECT_NE(ai().shell.LastScroleWords.find("outside 0 to 99"), std::string::npos) << index;
  }
}

TEST_F(LocationMapTest, AMapFileThatCannotBeOpenedIsReported) {
  std::filesystem::create_directories(File());
  Sweep("111111111");
  bool shown = false;
  for (const auto& line : t.StatusLines()) shown |= line.find("Problem opening LVFileName") != std::string::npos;
  EXPECT_TRUE(shown);
}

}  // namespace

/*
 * Draws a face whose pupils follow one nine-digit code and whose mouth follows another, and moves
 * the mouth once per word of a reply. TalkFaceStart counts the words and sets the timer; each
 * TalkFaceTick draws a random mouth, uses up one word and sets the timer again, until a tick finds
 * none left and draws the mouth closed. DrawFace takes colours and codes from the record buffer,
 * so the wanted cell must be read first, as FaceCommand does.
 */
#include "vision/talking_face.h"

#include <algorithm>
#include <array>
#include <random>

#include "brain/brain_file.h"
#include "engine/nine_digit_code.h"
#include "vision/parse_colour.h"
#include "vision/picture_file.h"

namespace vision {

namespace {

using platform::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Positions count from 1, and one beyond the end of a short or empty code reads as not set.
bool One(std::string_view code, int position) {
  return position >= 1 && std::size_t(position) <= code.size() && code[std::size_t(position - 1)] == '1';
}

Rgb FieldRgb(Ai& ai, const brain::TextField& field, Rgb fallback) {
  return field.empty() ? fallback : RgbOf(ParseColour(ai, field.view()));
}

}  // namespace

FaceLooks FaceGeometry(std::string_view gazeCode, std::string_view mouthCode, int x, int y) {
  FaceLooks f;
  // Later positions in this order win: 4 over all, then 5, 6, 1, 2, 3, 7, 8, 9.
  constexpr std::array<int, 9> kOrder = {9, 8, 7, 3, 2, 1, 6, 5, 4};
  int dx = 5, dy = 5;
  for (const int p : kOrder) {
    if (!One(gazeCode, p)) continue;
    // The positions form a 3 x 3 grid, mirrored: 1 shifts the pupils right and down (10, 10), 9
    // left and up (0, 0). Position 5 gives (5, 5), the same as no digit set.
    dx = 10 - 5 * ((p - 1) % 3);
    dy = 10 - 5 * ((p - 1) / 3);
  }
  f.leftPupil = {x - 15 + dx, y - 15 + dy};
  f.rightPupil = {x + 37 + dx, y - 15 + dy};
  const auto lift = [&](int p) { return One(mouthCode, p) ? 5 : 0; };
  const int a = lift(1), b = lift(2), d = lift(4), e = lift(5);
  int fLow = lift(6), g = lift(7);
  const int h = lift(8);
  // Positions 6 and 7 both stand for the middle of the lower lip; taking the larger for both makes
  // its two halves meet at x + 5.
  fLow = g = std::max(fLow, g);
  const int mouthY = y + 25;
  f.mouth = {{
      {x - 20, mouthY - a, x + 5, mouthY - b},
      {x + 5, mouthY - b, x + 30, mouthY - d},
      {x - 20, mouthY + e, x + 5, mouthY + fLow},
      {x + 5, mouthY + g, x + 30, mouthY + h},
  }};
  return f;
}

void DrawFace(Ai& ai, std::string_view mouthCode, int x, int y) {
  auto& v = ai.vision;
  auto& ui = ai.platform.ui();
  const bool inUserWindow = v.FaceCell != 0;
  // Reading the face cell replaces the record buffer, so the colours and codes below come from it
  // too. If the read fails, the caller's position stands.
  if (inUserWindow && brain::ReadCell(ai, v.FaceCell)) {
    x = ai.brain.NNExpandedFields.Translation1;
    y = ai.brain.NNExpandedFields.Translation2;
  }
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  const Rgb eyes = FieldRgb(ai, cell.Translation7, Rgb{255, 0, 0});
  const Rgb head = FieldRgb(ai, cell.Translation8, Rgb{0, 255, 0});
  const Rgb outline = FieldRgb(ai, cell.Translation10, Rgb{0, 0, 255});
  const std::string output = cell.OutputCode.str();
  const std::string gaze = cell.Translation11.size() == 9 ? cell.Translation11.str() : output;
  // An empty mouth code lets the cell's output code shape the mouth, and the gaze as well unless
  // f11 holds exactly nine characters.
  const FaceLooks f = FaceGeometry(gaze, mouthCode.empty() ? std::string_view(output) : mouthCode, x, y);

  const platform::WindowId w = inUserWindow ? v.UserWin : v.ImageWin;
  if (w == 0 || !ui.WindowExists(w)) return;
  platform::Canvas* canvas = ui.WindowCanvas(w);
  if (!canvas) return;
  const Rgb line = inUserWindow ? outline : kBlack;
  canvas->Circle(x, y, 50, line, inUserWindow ? head : kWhite);
  canvas->Circle(x - 10, y - 10, 15, line, inUserWindow ? eyes : kWhite);
  canvas->Circle(x + 40, y - 10, 15, line, inUserWindow ? eyes : kWhite);
  canvas->Circle(f.leftPupil.x, f.leftPupil.y, 5, kBlack, kBlack);
  canvas->Circle(f.rightPupil.x, f.rightPupil.y, 5, kBlack, kBlack);
  for (const FaceLine& l : f.mouth) canvas->Line(l.x0, l.y0, l.x1, l.y1, line);
  ui.CanvasChanged(w);
}

void TalkFaceStart(Ai& ai) {
  // One movement per word. The reply carries the blank that SayPrint puts after it, so words are
  // counted rather than blanks.
  int words = 0;
  bool inWord = false;
  for (const char c : ai.devices.UDPOut) {
    // Counts only the first letter of each run without blanks, so "go  on " gives 2.
    if (c != ' ' && !inWord) ++words;
    inWord = c != ' ';
  }
  ai.vision.TalkFaceCount = words;
  if (ai.shell.AiWin != 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kTalkFaceTimer, kTalkFaceTickMs);
}

void TalkFaceTick(Ai& ai) {
  auto& v = ai.vision;
  if (v.TalkFaceCount > 0) {
    // Any nine digits make a mouth: the draw covers 0..1023 and keeps the low nine bits.
    const int r = std::uniform_int_distribution<int>(0, 1023)(ai.rng);
    // Two of the 1024 draws lead to each of the 512 codes, so all mouths are equally likely.
    DrawFace(ai, engine::ConvertToBinary09(r & 511), kFaceX, kFaceY);
    v.TalkFaceCount -= 1;
    if (ai.shell.AiWin != 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kTalkFaceTimer, kTalkFaceTickMs);
    return;
  }
  // With no digit set, both lips lie on the same line, y + 25.
  DrawFace(ai, "000000000", kFaceX, kFaceY);
}

void FaceCommand(Ai& ai) {
  const int cell = ai.keywords.KeywordCellNumber != 0 ? ai.keywords.KeywordCellNumber : ai.engine.ProcessCellNumber;
  brain::ReadCell(ai, cell);
  DrawFace(ai, "", kFaceX, kFaceY);
}

void FaceOnCommand(Ai& ai) { ai.vision.FaceOn = 1; }
void FaceOffCommand(Ai& ai) { ai.vision.FaceOn = 0; }

}  // namespace vision

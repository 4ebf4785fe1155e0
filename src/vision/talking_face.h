// The talking face: a round head, two eyes looking one of nine ways and a mouth of four lines,
// drawn in the image window (or in the user window at the "uwface" cell's place), whose mouth
// moves once per word of a reply.
#pragma once

#include <array>
#include <string_view>

#include "core/ai.h"

namespace vision {

inline constexpr int kTalkFaceTimer = 8;     // timer 8 of the main window
inline constexpr int kTalkFaceTickMs = 260;
inline constexpr int kFaceX = 110, kFaceY = 110;   // the face's place in the image window

struct FacePoint {
  int x = 0, y = 0;
  bool operator==(const FacePoint&) const = default;
};
struct FaceLine {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const FaceLine&) const = default;
};
// Where the pupils sit and the four mouth lines run (upper left, upper right, lower left, lower
// right) for a face centred at (x, y).
struct FaceLooks {
  FacePoint leftPupil, rightPupil;
  std::array<FaceLine, 4> mouth;
};
FaceLooks FaceGeometry(std::string_view gazeCode, std::string_view mouthCode, int x, int y);

// Draws the face with its head centred at (x, y); the gaze comes from the output code of the cell
// in the record buffer (f11 when that is nine characters), the mouth from mouthCode or, when it
// is empty, from the output code too.
void DrawFace(Ai& ai, std::string_view mouthCode, int x, int y);
// Starts the talking mouth for the words of UDPOut.
void TalkFaceStart(Ai& ai);
// One movement of the mouth (timer 8).
void TalkFaceTick(Ai& ai);

// Keyword commands "face", "faceon" and "faceoff".
void FaceCommand(Ai& ai);
void FaceOnCommand(Ai& ai);
void FaceOffCommand(Ai& ai);

}  // namespace vision

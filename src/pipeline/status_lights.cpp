/*
 * Shows the timer's blinking text in the large window, or the last output and the square lights on
 * the small display; CheckBox6 tells which of the two is in use. A tick draws the text left by the
 * tick before and then flips TimerBlinkText, which is both the text to draw and the memory of the
 * phase. On the small display the flip also sets light registers, and PaintLeds turns them into
 * rectangles, so a changed register stays unseen until its position is painted.
 */
#include "pipeline/status_lights.h"

#include "pipeline/process_input.h"
#include "platform/canvas.h"

namespace pipeline {

using shell::Led;
using shell::LedLook;

namespace {

constexpr int kInternetLed = 90;
constexpr int kMessageLed = 110;
constexpr int kDownloadLed = 140;
constexpr int kTimerLed = 230;
constexpr const char* kTimerOffText = "Timer  ";
constexpr int kFirstLed = 90, kLastLed = 230, kLedStep = 10;
constexpr platform::Rgb kLedBorder{0, 0, 0}, kLedRedBorder{255, 0, 0};
constexpr platform::Rgb kLedDark{41, 57, 41}, kLedLit{0, 255, 0};
constexpr platform::Rgb kOutputUnderline{24, 33, 24};
constexpr const char* kOutputBlanks = "                                        ";   // 40

// A mood colour is an RGB value with red in the low byte; 0 (or a mood without a colour) leaves
// the window's text colour.
bool HasMoodColour(int colour) { return colour > 0 && colour <= 0xFFFFFF; }
// For example 33023 is 0x0080FF: the low byte gives red 255, the next green 128 and the third blue
// 0.
platform::Colour MoodColourOf(int colour) { return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}; }

// The small display's output line under the top strip: the last output in short form.
void DrawSmallOutputLine(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  // The blanks go down before the text, so that a short output does not leave the tail of a longer
  // one standing.
  ui.DrawText(sh.AiWin, 6, 15, kOutputBlanks);
  ui.DrawText(sh.AiWin, 9, 14, sh.SmallOutputText);
  ui.DrawPicture(sh.AiWin, sh.Skin10Image, 270, 10);
  if (platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin)) {
    canvas->Line(6, 14, 272, 14, kOutputUnderline);
    ui.CanvasChanged(sh.AiWin);
  }
}

bool AnalogInputsOn(const Ai& ai) { return ai.shell.RQWeights[9] == 1; }
bool DirectXWindowOn(const Ai& ai) { return ai.shell.RQWeights[5] == 1; }

}  // namespace

void TimerStatusLeds(Ai& ai) {
  auto& sh = ai.shell;
  const bool small = sh.CheckBox6 == 1;

  if (small && !sh.SmallOutputText.empty()) DrawSmallOutputLine(ai);

  // The large window writes the timer text of the previous tick's phase, in the mood's colour.
  if (!small) {
    auto& ui = ai.platform.ui();
    const bool mood = HasMoodColour(sh.MoodColour);
    if (mood) ui.SetTextColour(sh.AiWin, MoodColourOf(sh.MoodColour));
    sh.LedX = 5;
    if (AnalogInputsOn(ai)) {
      if (DirectXWindowOn(ai)) ui.DrawText(sh.AiWin, 0, 0, "     ");
      sh.LedX = 27;
    }
    sh.DrawnTimerText = sh.TimerBlinkText + " ";
    ui.DrawText(sh.AiWin, sh.LedX, 0, sh.DrawnTimerText);
    pipeline::RefreshPass(ai);
    // Text drawn later in this window would keep the mood's colour without this; StartImage holds
    // the colour put back.
    if (mood) ui.SetTextColour(sh.AiWin, sh.StartImage);
  }

  const bool connected = ai.platform.InternetConnected();
  const bool internetOn = ai.keywords.InternetOn == 1;
  // The flip compares the text itself, so TimerBlinkText must hold exactly kTimerOffText, trailing
  // blanks included, for the off phase to be recognised.
  if (sh.TimerBlinkText == kTimerOffText) {
    sh.TimerBlinkText = sh.TimerStateText;
    ai.devices.UDPStatusText = "MSG: TXT:   checking...";
    if (small) {
      Led(sh, kTimerLed) = LedLook::Dark;
      Led(sh, kMessageLed) = LedLook::Dark;
      Led(sh, kDownloadLed) = LedLook::Dark;
      // Connected with InternetOn not 1 gives the red border in both phases, a steady light; with
      // InternetOn at 1 the light alternates between dark and lit.
      Led(sh, kInternetLed) = connected && !internetOn ? LedLook::RedBorderLit : LedLook::Dark;
    }
  } else {
    sh.TimerBlinkText = kTimerOffText;
    ai.devices.UDPStatusText = "MSG: TXT:   checking...";
    if (small) {
      Led(sh, kTimerLed) = LedLook::Lit;
      if (ai.keywords.DownloadState != 0) Led(sh, kDownloadLed) = LedLook::Lit;
      if (connected) Led(sh, kInternetLed) = internetOn ? LedLook::Lit : LedLook::RedBorderLit;
    }
  }
  if (small) PaintLeds(ai, {kTimerLed, kMessageLed, kDownloadLed, kInternetLed});
}

void ClearLeds(Ai& ai) {
  if (ai.shell.CheckBox6 != 1) return;
  ai.shell.Leds.fill(LedLook::Dark);
  std::vector<int> all;
  // Both ends are included: 90, 100 and so on to 230 makes 15 positions.
  for (int x = kFirstLed; x <= kLastLed; x += kLedStep) all.push_back(x);
  PaintLeds(ai, all);
}

void PaintLeds(Ai& ai, const std::vector<int>& xs) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (sh.CheckBox6 != 1 || sh.AiWin == 0) return;
  platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin);
  if (!canvas) return;
  for (const int x : xs) {
    const LedLook look = Led(sh, x);
    canvas->Rectangle({x, 2, 8, 8}, look == LedLook::RedBorderLit ? kLedRedBorder : kLedBorder,
                      look == LedLook::Dark ? kLedDark : kLedLit);
  }
  ui.CanvasChanged(sh.AiWin);
}

}  // namespace pipeline

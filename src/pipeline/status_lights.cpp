#include "pipeline/status_lights.h"

#include "pipeline/process_input.h"

namespace pipeline {

using shell::Led;
using shell::LedLook;

namespace {

constexpr int kInternetLed = 90;
constexpr int kMessageLed = 110;
constexpr int kDownloadLed = 140;
constexpr int kTimerLed = 230;
constexpr const char* kTimerOffText = "Timer  ";

bool AnalogInputsOn(const Ai& ai) { return ai.shell.RQWeights[9] == 1; }
bool DirectXWindowOn(const Ai& ai) { return ai.shell.RQWeights[5] == 1; }

}  // namespace

void TimerStatusLeds(Ai& ai) {
  auto& sh = ai.shell;
  const bool small = sh.CheckBox6 == 1;

  // The large window writes the timer text of the previous tick's phase.
  if (!small) {
    sh.LedX = 5;
    if (AnalogInputsOn(ai)) {
      if (DirectXWindowOn(ai)) sh.DrawnTimerText = "     ";
      sh.LedX = 27;
    }
    sh.DrawnTimerText = sh.TimerBlinkText + " ";
    auto& ui = ai.platform.ui();
    ui.DrawText(sh.AiWin, sh.LedX, 0, sh.DrawnTimerText);
    pipeline::RefreshPass(ai);
  }

  const bool connected = ai.platform.InternetConnected();
  const bool internetOn = ai.keywords.InternetOn == 1;
  if (sh.TimerBlinkText == kTimerOffText) {
    sh.TimerBlinkText = sh.TimerStateText;
    ai.devices.UDPStatusText = "MSG: TXT:   checking...";
    if (small) {
      Led(sh, kTimerLed) = LedLook::Dark;
      Led(sh, kMessageLed) = LedLook::Dark;
      Led(sh, kDownloadLed) = LedLook::Dark;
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
}

void ClearLeds(Ai& ai) {
  if (ai.shell.CheckBox6 != 1) return;
  ai.shell.Leds.fill(LedLook::Dark);
}

}  // namespace pipeline

/*
 * Loads pictures from files and shows them in the image window, in the main window or on the
 * DirectX screen. LoadBackgroundPicture fills BackgroundPicture, and the drawing functions take
 * the picture from there. CheckBox6 at 1 moves the display from the image window to the main
 * window. Drawing into the image window also leaves its client size in the shell's window
 * registers, which ClearImageWindow uses later.
 */
#include "vision/image_window.h"

#include <string>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/shell_services.h"
#include "vision/dx_window.h"
#include "vision/picture_file.h"
#include "vision/vision_windows.h"
#include "core/named_file.h"

namespace vision {

namespace {

// A stored id is not enough, since its window may be gone; the platform is asked as well.
bool ImageWindowThere(Ai& ai) {
  return ai.vision.ImageWin != 0 && ai.platform.ui().WindowExists(ai.vision.ImageWin);
}

// Reads the client area of a window into the shared window-size registers.
void ReadClientArea(Ai& ai, platform::WindowId w) {
  const platform::Rect client = ai.platform.ui().ClientRect(w);
  ai.shell.WinLeft = 0;
  ai.shell.WinTop = 0;
  ai.shell.WinWidth = client.width;
  ai.shell.WinHeight = client.height;
}

// Draws a picture scaled into a window's drawing surface and shows it.
void DrawIntoWindow(Ai& ai, platform::WindowId w, const platform::Canvas& picture, int x, int y, int width,
                    int height) {
  auto& ui = ai.platform.ui();
  // An empty picture (width 0) is not drawn, so the window keeps what it shows.
  if (w == 0 || !ui.WindowExists(w) || picture.width() == 0) return;
  platform::Canvas* canvas = ui.WindowCanvas(w);
  if (!canvas) return;
  DrawScaled(*canvas, picture, x, y, width, height);
  ui.CanvasChanged(w);
}

// The picture drawn scaled into the image window's client area.
void DrawIntoImageWindow(Ai& ai, const platform::Canvas& picture) {
  if (!ImageWindowThere(ai)) return;
  ReadClientArea(ai, ai.vision.ImageWin);
  DrawIntoWindow(ai, ai.vision.ImageWin, picture, 0, 0, ai.shell.WinWidth, ai.shell.WinHeight);
}

// The small display shows the picture in the main window.
void DrawIntoMainWindow(Ai& ai, const platform::Canvas& picture) {
  DrawIntoWindow(ai, ai.shell.AiWin, picture, 5, 32, 95, 67);
}

}  // namespace

void CreateImageWindow(Ai& ai) {
  if (ImageWindowThere(ai)) return;
  platform::WindowSpec spec;
  spec.title = ai.shell.AiName + " - Image";
  spec.place = {0, 0, kImageWindowWidth, kImageWindowHeight};
  spec.visible = false;
  spec.owner = ai.vision.UserWin;
  spec.style = 0;   // no caption
  // The handler holds a reference to ai, so ai must outlive the window.
  ai.vision.ImageWin = ai.platform.ui().OpenWindow(spec, [&ai](const platform::Event& e) { ImageWinHandler(ai, e); });
}

void ShowImageWindow(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (sh.CheckBox6 != 1 && sh.ImageWindowOn == 1) {
    CreateImageWindow(ai);
    // ReadCell replaces the record buffer, so a caller's own cell is no longer there afterwards.
    // This cell gives the left and top position; the size is fixed.
    brain::ReadCell(ai, kImageWindowCell);
    const auto& cell = ai.brain.NNExpandedFields;
    // Moved before it is shown, so that it doesn't first appear at its old place.
    ui.MoveWindow(ai.vision.ImageWin, {cell.Translation1, cell.Translation2, kImageWindowWidth, kImageWindowHeight});
    ui.ShowWindow(ai.vision.ImageWin, true);
    DrawIntoImageWindow(ai, ai.vision.BackgroundPicture);
  } else if (ImageWindowThere(ai)) {
    ui.ShowWindow(ai.vision.ImageWin, false);
  }
  if (sh.CheckBox6 == 1 && sh.AiWin != 0) {
    ui.DrawPicture(sh.AiWin, sh.SkinImage, 0, 0);
    core::ClearLeds(ai);
  }
}

void RedrawImageWindow(Ai& ai) { DrawIntoImageWindow(ai, ai.vision.BackgroundPicture); }

void RedrawPicture(Ai& ai) {
  if (ai.shell.CheckBox6 == 1)
    DrawIntoMainWindow(ai, ai.vision.BackgroundPicture);
  else
    RedrawImageWindow(ai);
}

bool LoadBackgroundPicture(Ai& ai, const std::filesystem::path& file, bool quiet) {
  PictureResult loaded = LoadPictureFile(file);
  if (!loaded.picture) {
    if (!quiet) ReportPictureFailure(ai, file, loaded.error);
    return false;
  }
  ai.vision.BackgroundPicture = std::move(*loaded.picture);
  return true;
}

void ReportPictureFailure(Ai& ai, const std::filesystem::path& file, std::string_view why) {
  const std::string text = "Can't load picture " + file.filename().string() + ": " + std::string(why);
  Notifications(ai, text);
  ai.shell.ScroleWords = ai_text::Cut254("K:   IMG:   " + text);
  Scrole(ai);
}

void ClearImageWindow(Ai& ai, int mode) {
  // Returns before the load: with the small display on, mode 0 or below leaves the current picture
  // as it is.
  if (mode <= 0 && ai.shell.CheckBox6 == 1) return;
  // When this load fails, a status line says so and the drawing below uses the picture held so
  // far.
  LoadBackgroundPicture(ai, HomePath(ai, "image/cls.jpg"));
  if (mode > 0) {
    // The DirectX drawing takes its size from the image window's client area. Without an image
    // window, the size left in the registers by an earlier reading applies.
    if (ImageWindowThere(ai)) ReadClientArea(ai, ai.vision.ImageWin);
    DXDrawPicture(ai, ai.vision.BackgroundPicture, 0, 0, ai.shell.WinWidth, ai.shell.WinHeight);
  } else {
    DrawIntoImageWindow(ai, ai.vision.BackgroundPicture);
  }
}

void ImageWinHandler(Ai& ai, const platform::Event& e) {
  if (e.kind == platform::EventKind::Close) {
    ai.platform.ui().ShowWindow(e.window, false);   // closing only hides it
    return;
  }
  if (e.kind != platform::EventKind::Mouse) return;
  if (e.code == platform::kRightUp) {
    ai.shell.EventMouseX = e.x;
    ai.shell.EventMouseY = e.y;
    // VisionScan and the mouse position are set before the call, because NNEVisionScan is handed
    // nothing but ai.
    ai.vision.VisionScan = 2;
    NNEVisionScan(ai);
  } else if (e.code == platform::kLeftUp) {
    ai.shell.EventMouseX = e.x;
    ai.shell.EventMouseY = e.y;
    ShowPixelColour(ai, e.x, e.y);
  }
}

void ShowPixelColour(Ai& ai, int x, int y) {
  // Without a window or canvas, c keeps its initial value and the status line still appears.
  platform::Rgb c;
  if (ImageWindowThere(ai))
    if (const platform::Canvas* canvas = ai.platform.ui().WindowCanvas(ai.vision.ImageWin)) c = canvas->Pixel(x, y);
  using ai_text::NumText;
  Notifications(ai, "Red" + NumText(c.r) + " Green" + NumText(c.g) + " Blue" + NumText(c.b));
}

// May change name: a bare "cat.jpg" becomes the full path below image/, so a caller that needs the
// text as it was must copy it first, as ImageMerge does. A name with ":" or a leading "/" counts
// as complete.
std::filesystem::path ImageFolderName(Ai& ai, std::string& name, bool unchanged) {
  if (unchanged || name.find(':') != std::string::npos || (!name.empty() && name.front() == '/'))
    return FieldPath(ai, name);
  name = HomePath(ai, "image/" + name).string();
  return name;
}

void ImageLoadCommand(Ai& ai) {
  auto& sh = ai.shell;
  std::string& name = ai.keywords.KeywordFileParam;
  if (name.empty()) return;
  const auto& cell = ai.brain.NNExpandedFields;
  const int f1 = cell.Translation1;
  // f3 at 1 takes the name as written. Since name refers to KeywordFileParam itself, the parameter
  // may hold the full path from here on.
  const std::filesystem::path file = ImageFolderName(ai, name, cell.Translation3 == 1);
  // FileAllowed is asked before the file is decoded. A refusal or a failed load returns here, with
  // BackgroundPicture and BackgroundImage both unchanged, so the two stay in step.
  if (!core::FileAllowed(ai, file, name, "imageload") || !LoadBackgroundPicture(ai, file)) return;
  // The main window's own drawing of the picture (the idle redraw of the small display).
  sh.BackgroundImage = ai.platform.ui().LoadPicture(file);
  if (sh.ImageWindowOn == 1 && f1 != 1) {
    if (sh.CheckBox6 != 1)
      DrawIntoImageWindow(ai, ai.vision.BackgroundPicture);
    else
      DrawIntoMainWindow(ai, ai.vision.BackgroundPicture);
  }
  if (sh.RQWeights[5] == 1 && f1 != 2) {
    // The picture is stretched to this size whatever its own proportions are.
    const int w = ai.vision.DXLarge == 1 ? 640 : 320, h = ai.vision.DXLarge == 1 ? 480 : 240;
    DXDrawPicture(ai, ai.vision.BackgroundPicture, 0, 0, w, h);
    sh.MiscInt = DXFlip(ai);
  }
}

}  // namespace vision

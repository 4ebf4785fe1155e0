// What the GUI backend draws on a window: pictures, texts and the pixel canvas, painted over the
// window's background whenever the toolkit asks.
#include "platform/wx/wx_ui.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// Each window keeps a list of the texts and pictures drawn on it and, once one is asked for, a
// pixel canvas. The drawing calls only record what is wanted and refresh the panel; Paint does the
// output, replaying the list in order. A picture also goes into an existing canvas, and ShowCanvas
// turns the canvas into the bitmap that Paint puts down first. CanvasChanged has to be called
// after pixels are set, because Paint shows that bitmap and not the canvas itself. Calls for a
// window that Find does not know do nothing.
void WxUi::SetTextColour(WindowId w, Colour text) {
  if (WxWindow* win = Find(w)) win->drawFore = ToWx(text);
}

Rect WxUi::ScreenSize() const {
  const wxSize s = wxGetDisplaySize();
  return Rect{0, 0, s.x, s.y};
}

void WxUi::ClearWindow(WindowId w, Colour back) {
  WxWindow* win = Find(w);
  if (!win) return;
  // With the list empty, Paint has no text or picture left to replay. The text colour and opacity
  // set for the window stay as they are.
  win->drawn.clear();
  win->panel->SetBackgroundColour(ToWx(back));
  if (win->canvas) {
    win->canvas->Resize(win->canvas->width(), win->canvas->height(), ToRgb(back));
    ShowCanvas(*win);
  }
  win->panel->Refresh();
}

void WxUi::DrawPicture(WindowId w, PictureId picture, int x, int y) {
  WxWindow* win = Find(w);
  if (!win || pictures_.count(picture) == 0) return;
  // Only a picture at exactly this spot is replaced: a second one at (10, 10) removes the first,
  // one at (11, 10) keeps it. The new entry goes last, so it is painted on top.
  Forget(*win, x, y, true);
  win->drawn.push_back({picture, x, y, {}, {}, {}});
  // Paint skips listed pictures once the canvas is shown, so the picture has to be in the canvas
  // as well.
  if (win->canvas) {
    BlitPicture(*win->canvas, picture, x, y);
    ShowCanvas(*win);
  }
  win->panel->Refresh();
}

// The window owns the canvas. A call after the client area has changed size builds a new one,
// which ends the life of the old pointer and drops pixels the caller had set; only the background
// and listed pictures are put back.
Canvas* WxUi::WindowCanvas(WindowId w) {
  WxWindow* win = Find(w);
  if (!win) return nullptr;
  const wxSize size = win->panel->GetClientSize();
  if (!win->canvas || win->canvas->width() != size.x || win->canvas->height() != size.y) {
    // Start from what the window shows: its background and the pictures drawn on it.
    win->canvas = std::make_unique<Canvas>(size.x, size.y, ToRgb(win->panel->GetBackgroundColour()));
    for (const Drawn& d : win->drawn)
      if (d.picture) BlitPicture(*win->canvas, d.picture, d.x, d.y);
    // A canvas not yet shown waits for CanvasChanged. Texts are not copied in, since Paint draws
    // them over the bitmap.
    if (win->canvasShown) ShowCanvas(*win);
  }
  return win->canvas.get();
}

void WxUi::CanvasChanged(WindowId w) {
  WxWindow* win = Find(w);
  if (!win || !win->canvas) return;
  win->canvasShown = true;
  ShowCanvas(*win);
  win->panel->Refresh();
}

void WxUi::DrawText(WindowId w, int x, int y, std::string_view text) {
  WxWindow* win = Find(w);
  if (!win) return;
  Forget(*win, x, y, false);
  // Colours, font and opacity are stored with the text, so a later SetTextColour affects only
  // texts drawn after it. Picture 0 marks the entry as text.
  win->drawn.push_back({0, x, y, ToWx(text), win->drawFore, win->drawBack, win->panel->GetFont(), win->opaqueText});
  win->panel->Refresh();
}

PictureId WxUi::LoadPicture(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  wxImage image;
  // An icon file holds several sizes: take the largest.
  const wxString name = wxString::FromUTF8(file.string());
  if (file.extension() == ".ico" || file.extension() == ".ICO") {
    const int count = wxImage::GetImageCount(name, wxBITMAP_TYPE_ICO);
    int best = -1, bestWidth = 0;
    for (int i = 0; i < count; ++i) {
      wxImage candidate;
      // Sizes that fail to load are passed over, and the first of equal widths wins: 16, 32, 32
      // gives index 1. If none loads, image stays invalid and the result is 0.
      if (candidate.LoadFile(name, wxBITMAP_TYPE_ICO, i) && candidate.GetWidth() > bestWidth) {
        bestWidth = candidate.GetWidth();
        best = i;
      }
    }
    if (best >= 0) image.LoadFile(name, wxBITMAP_TYPE_ICO, best);
  } else {
    image.LoadFile(name, wxBITMAP_TYPE_ANY);
  }
  if (!image.IsOk()) return 0;
  const PictureId id = nextPicture_++;
  // Paint draws the bitmap, while BlitPicture needs the image to read single pixels.
  pictures_[id] = wxBitmap(image);
  images_[id] = image;
  return id;
}

void WxUi::SetTextOpaque(WindowId w, bool opaque) {
  if (WxWindow* win = Find(w)) win->opaqueText = opaque;
}

// Copies a picture's opaque pixels into a canvas.
void WxUi::BlitPicture(Canvas& canvas, PictureId picture, int x, int y) const {
  auto it = images_.find(picture);
  if (it == images_.end()) return;
  const wxImage& image = it->second;
  const bool alpha = image.HasAlpha();
  const bool mask = image.HasMask();
  for (int yy = 0; yy < image.GetHeight(); ++yy) {
    for (int xx = 0; xx < image.GetWidth(); ++xx) {
      // Nothing is blended: alpha 127 leaves the canvas pixel alone, 128 replaces it with the full
      // colour.
      if (alpha && image.GetAlpha(xx, yy) < 128) continue;
      if (mask && image.IsTransparent(xx, yy)) continue;
      canvas.SetPixel(x + xx, y + yy, Rgb{image.GetRed(xx, yy), image.GetGreen(xx, yy), image.GetBlue(xx, yy)});
    }
  }
}

void WxUi::ShowCanvas(WxWindow& win) {
  if (!win.canvas || win.canvas->width() < 1 || win.canvas->height() < 1) return;
  const auto& rgb = win.canvas->rgb();
  // wxImage takes ownership of a malloc'ed buffer.
  auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
  if (!data) return;
  std::copy(rgb.begin(), rgb.end(), data);
  win.canvasBitmap = wxBitmap(wxImage(win.canvas->width(), win.canvas->height(), data));
}

// What was drawn at a spot is drawn over by the next text or picture there, so it goes.
void WxUi::Forget(WxWindow& win, int x, int y, bool picture) {
  std::erase_if(win.drawn, [&](const Drawn& d) { return d.x == x && d.y == y && (d.picture != 0) == picture; });
}

void WxUi::Paint(WxWindow& win) {
  if (win.nudgeWanted) NudgeSoon(win);   // the window is on the screen now
  wxPaintDC dc(win.panel);
  dc.SetBackground(wxBrush(win.panel->GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(win.panel->GetFont());
  // The canvas comes first because it covers the whole client area; texts drawn before it would
  // vanish.
  if (win.canvasShown && win.canvasBitmap.IsOk()) dc.DrawBitmap(win.canvasBitmap, 0, 0, false);
  for (const Drawn& d : win.drawn) {
    if (d.picture && win.canvasShown) continue;   // already in the canvas
    if (d.picture) {
      auto it = pictures_.find(d.picture);
      if (it != pictures_.end()) dc.DrawBitmap(it->second, d.x, d.y, true);
    } else {
      dc.SetBackgroundMode(d.opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
      if (d.font.IsOk()) dc.SetFont(d.font);
      dc.SetTextForeground(d.fore);
      dc.SetTextBackground(d.back);
      dc.DrawText(d.text, d.x, d.y);
    }
  }
}

}  // namespace platform

#include "platform/wx/wx_layout.h"

#include <wx/wx.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace platform {

namespace {

// The toolkit's default theme gives entries, buttons and check boxes paddings and minimum heights
// made for touch-sized layouts; the Ai's windows place their controls in 20-pixel rows. A control
// given less than its minimum is drawn cut and makes the toolkit complain, so the minimums go.
constexpr const char* kCompactCss = R"css(
button { min-height: 0; min-width: 0; padding: 0px 2px; }
entry { min-height: 0; padding: 0px 3px; }
combobox entry, combobox button { min-height: 0; padding-top: 0px; padding-bottom: 0px; }
checkbutton { min-height: 0; padding: 0px; }
checkbutton check { min-width: 12px; min-height: 12px; margin: 0px 4px 0px 0px; }
scrollbar slider { min-width: 6px; min-height: 6px; }
scrollbar button { min-width: 0; min-height: 0; padding: 0px; }
progressbar trough, progressbar progress { min-height: 4px; }
)css";

constexpr int kLayoutCharWidth = 6, kLayoutCharHeight = 13;
constexpr int kLayoutStatusBarHeight = 20;

}  // namespace

std::string DefaultFace() {
  static const std::string face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName().utf8_string();
  return face;
}

void Relayout(wxWindow* control) {
  if (!control) return;
  if (auto* widget = static_cast<GtkWidget*>(control->GetHandle())) gtk_widget_queue_resize(widget);
}

void InstallCompactLooks() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  GtkCssProvider* css = gtk_css_provider_new();
  if (gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr))
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

LayoutScale DialogFontScale() {
  static const LayoutScale scale = [] {
    wxScreenDC dc;
    dc.SetFont(wxFont(wxFontInfo(8).FaceName(wxString::FromUTF8(DefaultFace()))));
    wxCoord width = 0, height = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
    // The average character width as dialog units count it: the mean rounded up.
    const int average = (int(width) / 26 + 1) / 2;
    LayoutScale s;
    s.x = std::max(1.0, double(average) / kLayoutCharWidth);
    s.y = std::max(1.0, double(height) / kLayoutCharHeight);
    return s;
  }();
  return scale;
}

int StatusBarHeight() {
  static const int height = [] {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return std::max(kLayoutStatusBarHeight, int(dc.GetCharHeight()) + 3);
  }();
  return height;
}

}  // namespace platform

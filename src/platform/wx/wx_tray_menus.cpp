// The GUI backend's tray icon, menus, file requesters, message boxes and clipboard. Modal ones are
// answered from the test scripts or left unshown in an unattended run.
#include "platform/wx/wx_ui.h"

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// The press being handled, as the toolkit has it.
TrayPress CurrentTrayPress() {
  TrayPress press;
  press.valid = true;
  if (GdkEvent* event = gtk_get_current_event()) {
    if (const guint32 time = gdk_event_get_time(event); time != GDK_CURRENT_TIME) {
      press.serverTime = true;
      press.time = time;
    }
    double x = 0, y = 0;
    if (gdk_event_get_root_coords(event, &x, &y)) {
      press.placed = true;
      press.x = int(x);
      press.y = int(y);
    }
    gdk_event_free(event);
  }
  if (!press.serverTime) press.time = std::uint32_t(wxGetLocalTimeMillis().GetValue());
  return press;
}

// Two presses make a double click when the second follows the first within the desktop's
// double-click time and distance.
bool IsDoubleClick(const TrayPress& first, const TrayPress& second) {
  if (!first.valid || first.serverTime != second.serverTime) return false;
  gint time = 400, distance = 5;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance, nullptr);
  const std::uint32_t gap = second.time - first.time;   // the server's clock wraps round
  if (gap > std::uint32_t(std::max(time, 0))) return false;
  if (first.placed && second.placed &&
      (std::abs(second.x - first.x) > distance || std::abs(second.y - first.y) > distance))
    return false;
  return true;
}

}  // namespace

bool WxUi::AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) {
  WxWindow* win = Find(w);
  auto it = pictures_.find(icon);
  if (!win || it == pictures_.end()) return false;
  // Without a tray on the desktop the icon would show nowhere.
  if (!wxTaskBarIcon::IsAvailable()) return false;
  if (!win->tray) {
    win->tray = new wxTaskBarIcon();
    // The toolkit reports each press of the left button on the icon as "activate", and when
    // nobody takes that, it reports the same press again as a double click. A person's double
    // click would then bring the window back on its first press, and its second press would land
    // on whatever lies under the vanished icon (on the desktop, the window manager takes the
    // keyboard from every window). So every press is taken here, and two presses close enough in
    // time and place make the double click.
    win->tray->Bind(wxEVT_TASKBAR_LEFT_DOWN, [this, w](wxTaskBarIconEvent&) {
      Send(Event{EventKind::Tray, w, 1, kLeftDown});
      WxWindow* owner = Find(w);
      if (!owner) return;
      const TrayPress press = CurrentTrayPress();
      if (IsDoubleClick(owner->lastTrayPress, press)) {
        owner->lastTrayPress = {};   // a third press begins a new double click
        Send(Event{EventKind::Tray, w, 1, kLeftDoubleClick});
      } else {
        owner->lastTrayPress = press;
      }
    });
    // A right click arrives as the menu request, with or without the button's own down and up
    // (that depends on the toolkit's version): whichever comes first is the one right button
    // release the handler gets for it.
    for (const auto type : {wxEVT_TASKBAR_CLICK, wxEVT_TASKBAR_RIGHT_DOWN, wxEVT_TASKBAR_RIGHT_UP}) {
      win->tray->Bind(type, [this, w](wxTaskBarIconEvent&) {
        WxWindow* owner = Find(w);
        const wxLongLong now = wxGetLocalTimeMillis();
        if (!owner || now - owner->lastTrayMenu < 500) return;
        owner->lastTrayMenu = now;
        Send(Event{EventKind::Tray, w, 1, kRightUp});
        if (WxWindow* again = Find(w)) again->lastTrayMenu = wxGetLocalTimeMillis();
      });
    }
    const std::pair<wxEventTypeTag<wxTaskBarIconEvent>, int> actions[] = {
        {wxEVT_TASKBAR_LEFT_DCLICK, kLeftDoubleClick}, {wxEVT_TASKBAR_LEFT_UP, kLeftUp},
        {wxEVT_TASKBAR_MOVE, kMouseMove},
    };
    for (const auto& [type, message] : actions) {
      const int code = message;
      win->tray->Bind(type, [this, w, code](wxTaskBarIconEvent&) { Send(Event{EventKind::Tray, w, 1, code}); });
    }
  }
  wxIcon i;
  i.CopyFromBitmap(it->second);
  win->tray->SetIcon(i, ToWx(tip));
  win->trayShown = true;
  return true;
}

void WxUi::RemoveTrayIcon(WindowId w) {
  WxWindow* win = Find(w);
  if (!win || !win->tray) return;
  win->tray->RemoveIcon();
  win->trayShown = false;
}

bool WxUi::HasTrayIcon(WindowId w) const {
  const WxWindow* win = Find(w);
  return win && win->trayShown;
}

void WxUi::SetMenuBar(WindowId w, const std::vector<Menu>& menus) {
  WxWindow* win = Find(w);
  if (!win) return;
  wxMenuBar* old = win->frame->GetMenuBar();
  win->frame->SetMenuBar(nullptr);
  delete old;
  if (menus.empty()) return;
  auto* bar = new wxMenuBar();
  for (const Menu& m : menus) {
    auto* menu = new wxMenu();
    for (const MenuItem& item : m.items) {
      if (item.id == 0) menu->AppendSeparator(); else menu->Append(item.id, ToWx(item.text));
    }
    bar->Append(menu, ToWx(m.title));
  }
  win->frame->SetMenuBar(bar);
}

void WxUi::PopupMenu(WindowId w, const std::vector<MenuItem>& items) {
  WxWindow* win = Find(w);
  if (!win) return;
  int picked = 0;
  if (!menuPicks_.empty()) {
    picked = menuPicks_.front();
    menuPicks_.pop_front();
  } else if (!options_.unattended) {
    wxMenu menu;
    for (const MenuItem& item : items) {
      if (item.id == 0) menu.AppendSeparator(); else menu.Append(item.id, ToWx(item.text));
    }
    menu.Bind(wxEVT_MENU, [&picked](wxCommandEvent& e) { picked = e.GetId(); });
    // Both return once the menu is closed, with or without a pick.
    if (win->trayShown && win->tray) win->tray->PopupMenu(&menu); else win->frame->PopupMenu(&menu);
  }
  menus_.push_back({w, items, picked});
  if (picked != 0) Send(Event{EventKind::Menu, w, picked});
}

std::string WxUi::FileRequester(WindowId w, std::string_view title, std::string_view filter,
                          const std::filesystem::path& startFolder, bool save) {
  std::string answer;
  if (!requesterAnswers_.empty()) {
    answer = requesterAnswers_.front();
    requesterAnswers_.pop_front();
  } else if (!options_.unattended) {
    std::string wildcard(filter);
    while (!wildcard.empty() && wildcard.back() == '|') wildcard.pop_back();
    if (wildcard.empty()) wildcard = "Any file (*.*)|*";
    const WxWindow* win = Find(w);
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(win ? win->frame : nullptr, ToWx(title), wxString::FromUTF8(startFolder.string()),
                        wxString(), ToWx(wildcard), style);
    BeforeWait();
    if (dialog.ShowModal() == wxID_OK) answer = FromWx(dialog.GetPath());
  }
  requesters_.push_back({w, std::string(title), std::string(filter), startFolder, save, answer});
  return answer;
}

int WxUi::MessageBox(std::string_view text, std::string_view title, int buttons) {
  const int kind = buttons & kMbButtonsMask;
  int answer = kind == kMbYesNo || kind == kMbYesNoCancel ? kIdYes : kIdOk;
  if (!answers_.empty() || options_.unattended) {
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
  } else {
    long style = wxOK;
    if (kind == kMbOkCancel) style = wxOK | wxCANCEL;
    if (kind == kMbYesNo) style = wxYES_NO;
    if (kind == kMbYesNoCancel) style = wxYES_NO | wxCANCEL;
    if (buttons & kMbIconWarning) style |= wxICON_WARNING;
    wxMessageDialog box(nullptr, ToWx(text), ToWx(title), style);
    BeforeWait();
    switch (box.ShowModal()) {
      case wxID_YES: answer = kIdYes; break;
      case wxID_NO: answer = kIdNo; break;
      case wxID_CANCEL: answer = kIdCancel; break;
      default: answer = kIdOk; break;
    }
  }
  boxes_.push_back({std::string(text), std::string(title), buttons, answer});
  return answer;
}

void WxUi::SetClipboardText(std::string_view text) {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
    wxTheClipboard->Flush();   // the text stays on the clipboard after the Ai ends
    wxTheClipboard->Close();
  }
}

}  // namespace platform

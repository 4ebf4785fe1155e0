// Controls of the GUI backend: each sits on its window's panel at the place the caller gives,
// and each toolkit event of it reaches the window's handler as one platform Event.
#include "platform/wx/wx_ui.h"

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/generic/stattextg.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#ifdef AI_HAVE_WEBVIEW
#include <wx/webview.h>
#endif

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A control that scrolls its contents needs room for its scroll bars, or the toolkit cannot lay
// them out (a window squeezed very small still gets working boxes, overlapping if need be).
Rect FitForKind(ControlKind kind, Rect r) {
  // Raised to a pixel first for every kind; the larger minimum below applies only to kinds that
  // scroll.
  r = AtLeastOnePixel(r);
  constexpr int kScrolledMinimum = 16;
  // A list box asked for at 5 by 40 becomes 16 by 40, while a button of that size keeps its 5
  // pixels of width. Only the size grows, not the position, so the control may reach over its
  // right or lower neighbour.
  switch (kind) {
    case ControlKind::MultiLineEdit:
    case ControlKind::RichEdit:
    case ControlKind::ListBox:
    case ControlKind::ListView:
      r.width = std::max(kScrolledMinimum, r.width);
      r.height = std::max(kScrolledMinimum, r.height);
      break;
    default:
      break;
  }
  return r;
}

// A static text drawn by us, each character centred in a column of the pitch given (in screen
// pixels): the toolkit's own text has the font's spacing, which no row of other controls follows.
wxWindow* NewPitchedText(wxWindow* parent, const wxString& text, wxPoint pos, wxSize size, long border, double pitch) {
  // Without wxST_NO_AUTORESIZE the label would shrink or grow to the font's own text width
  // whenever its text is set, and the columns would no longer fit the place given.
  auto* label = new wxGenericStaticText(parent, wxID_ANY, text, pos, size, border | wxST_NO_AUTORESIZE);
  // The event is not skipped, so the toolkit's own text drawing does not run on top of this one.
  // The handler belongs to the label it captures, so the pointer lives as long as the handler
  // does.
  label->Bind(wxEVT_PAINT, [label, pitch](wxPaintEvent&) {
    wxPaintDC dc(label);   // on the ground the toolkit has drawn
    dc.SetFont(label->GetFont());
    dc.SetTextForeground(label->IsEnabled() ? label->GetForegroundColour()
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // Read afresh at each paint, so SetText needs only to set the label and refresh it.
    const wxString shown = label->GetLabel();
    const int height = label->GetClientSize().y;
    for (std::size_t k = 0; k < shown.length(); ++k) {
      const wxString one(shown[k]);
      // A blank draws nothing but still uses up its column, since k counts it.
      if (one == " ") continue;
      const wxSize extent = dc.GetTextExtent(one);
      // Column k runs from k * pitch to (k + 1) * pitch, and the character is centred on its
      // middle. With a pitch of 20, the third character (k = 2), 8 pixels wide, has its middle at
      // 50 and starts at 46. Rounding happens once per character from the exact pitch, so a
      // fractional pitch does not drift along the row.
      const int x = int(std::lround((double(k) + 0.5) * pitch - extent.x / 2.0));
      // A character taller than the label starts at the top edge and loses its lower part, not its
      // upper one.
      dc.DrawText(one, x, std::max(0, (height - extent.y) / 2));
    }
  });
  return label;
}

}  // namespace

// Takes a control off its window at once but destroys it later. An unknown window or control is
// ignored, which lets AddControl call this for every id without asking first.
void WxUi::RemoveControl(WindowId w, int control) {
  WxWindow* win = Find(w);
  if (!win) return;
  auto it = win->controls.find(control);
  if (it == win->controls.end()) return;
  // The control may be the one whose event is being handled: it goes when the event is done.
  it->second->Hide();
  // The toolkit deletes scheduled objects once it is back in its event loop, so a handler of this
  // control that is still running keeps a valid object.
  wxTheApp->ScheduleForDestruction(it->second);
  // The id is free at once, so AddControl can store the new control under it while the old one
  // still waits for its destruction.
  win->controls.erase(it);
}

// Makes the toolkit control for the kind, wires its events to Send, then sizes and registers it in
// one common tail. The event handlers capture the window and control ids by value, never the spec,
// because they run long after the reference to it has ended.
void WxUi::AddControl(WindowId w, const ControlSpec& c) {
  WxWindow* win = Find(w);
  if (!win) return;
  // A control made again replaces the old one, which may be the one whose event is being handled.
  RemoveControl(w, c.id);
  wxWindow* parent = win->panel;
  // The caller's units become screen pixels here; pos and size below are already scaled and must
  // not be scaled again.
  const Rect place = FitForKind(c.kind, win->scale.ToScreen(c.place));
  const wxPoint pos(place.left, place.top);
  const wxSize size(place.width, place.height);
  const wxString text = ToWx(c.text);
  const int border = (c.style & kStyleBorder) ? wxBORDER_SUNKEN : wxBORDER_NONE;
  wxWindow* ctrl = nullptr;
  switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
    case ControlKind::RichEdit: {
      // The three edit kinds share one toolkit class and differ only in these style bits.
      long s = border;
      if (c.kind != ControlKind::Edit) s |= wxTE_MULTILINE;
      if (c.kind == ControlKind::RichEdit) s |= wxTE_RICH2;
      if (c.style & kStyleVScroll) s |= wxVSCROLL;
      // Sideways scrolling goes with not wrapping: wrapped lines never get wider than the box, so
      // there would be nothing to scroll to.
      if (c.style & kStyleHScroll) s |= wxHSCROLL | wxTE_DONTWRAP;
      if (c.style & kStyleReadOnly) s |= wxTE_READONLY;
      if (c.style & kStylePassword) s |= wxTE_PASSWORD;
      if (c.style & kStyleReportEnter) s |= wxTE_PROCESS_ENTER;
      auto* t = new wxTextCtrl(parent, wxID_ANY, text, pos, size, s);
      const int id = c.id;
      // wxTE_PROCESS_ENTER above is what makes the toolkit report Enter as wxEVT_TEXT_ENTER at
      // all. A plain Enter is caught earlier, at the key press, and is not skipped, so it goes no
      // further; Enter with a modifier is passed on to the toolkit.
      if (c.style & kStyleReportEnter) {
        // Enter goes to the handler instead of into the text.
        t->Bind(wxEVT_KEY_DOWN, [this, w, id](wxKeyEvent& e) {
          if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers())
            Send(Event{EventKind::Control, w, id, kNotifyEnter});
          else
            e.Skip();
        });
        t->Bind(wxEVT_TEXT_ENTER, [this, w, id](wxCommandEvent&) {
          Send(Event{EventKind::Control, w, id, kNotifyEnter});
        });
      }
      // Bound after the constructor has put in the starting text, so that text is not reported as
      // a change.
      t->Bind(wxEVT_TEXT, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyChange}); });
      ctrl = t;
      break;
    }
    case ControlKind::Button: {
      // wxBU_EXACTFIT drops the toolkit's standard minimum button size, so small buttons can keep
      // the place asked for.
      auto* b = new wxButton(parent, wxID_ANY, text, pos, size, wxBU_EXACTFIT);
      const int id = c.id;
      b->Bind(wxEVT_BUTTON, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyClick}); });
      ctrl = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new wxCheckBox(parent, wxID_ANY, text, pos, size);
      const int id = c.id;
      b->Bind(wxEVT_CHECKBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyClick}); });
      ctrl = b;
      break;
    }
    case ControlKind::StaticText:
      // The pitch is in the caller's units and runs along the row, so it takes the horizontal
      // scale: 8 at a scale of 1.5 gives columns of 12 pixels. A pitch of zero or less means
      // ordinary text.
      if (c.pitch > 0) {
        ctrl = NewPitchedText(parent, text, pos, size, border, c.pitch * win->scale.x);
        break;
      }
      ctrl = new wxStaticText(parent, wxID_ANY, text, pos, size, border | wxST_NO_AUTORESIZE);
      break;
    case ControlKind::WebView:
      ctrl = NewWebView(parent, w, c.id, text, pos, size, border);
      break;
    case ControlKind::ListBox: {
      // Starts empty; SetItems fills it. Single selection is what lets GetText and GetValue speak
      // of one selected entry.
      auto* l = new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, border | wxLB_SINGLE);
      const int id = c.id;
      l->Bind(wxEVT_LISTBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
      ctrl = l;
      break;
    }
    case ControlKind::ComboBox: {
      // The height is left to the toolkit here, and the width alone comes from the spec. Without a
      // read-only style the user may type text that is not in the list, hence the change event
      // beside the selection event.
      auto* l = new wxComboBox(parent, wxID_ANY, text, pos, wxSize(size.x, wxDefaultCoord), 0, nullptr);
      const int id = c.id;
      l->Bind(wxEVT_COMBOBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
      l->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyDropDown}); });
      l->Bind(wxEVT_TEXT, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyChange}); });
      ctrl = l;
      break;
    }
    case ControlKind::ListView: {
      const long header = (c.style & kStyleListHeader) ? 0 : wxLC_NO_HEADER;
      auto* l = new wxListCtrl(parent, wxID_ANY, pos, size, border | wxLC_REPORT | wxLC_SINGLE_SEL | header);
      // The list has one column, titled with the control's text. A list 200 pixels wide gets a
      // column of 176; at 24 or less the full width is used, since the subtraction would leave
      // nothing.
      l->AppendColumn(text, wxLIST_FORMAT_LEFT, size.x > 24 ? size.x - 24 : size.x);
      const int id = c.id;
      l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, w, id](wxListEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
      const std::pair<wxEventTypeTag<wxListEvent>, int> actions[] = {
          {wxEVT_LIST_ITEM_ACTIVATED, kNotifyListDoubleClick},
          {wxEVT_LIST_ITEM_RIGHT_CLICK, kNotifyListRightClick},
          {wxEVT_LIST_COL_CLICK, kNotifyListColumnClick},
      };
      // The event names the action but carries no row or column; for the selected row the handler
      // can ask GetValue.
      for (const auto& [type, code] : actions) {
        const int notify = code;
        l->Bind(type, [this, w, id, notify](wxListEvent&) { Send(Event{EventKind::Control, w, id, notify}); });
      }
      ctrl = l;
      break;
    }
    case ControlKind::ScrollBar: {
      // The shape asked for decides the direction, before scaling, so uneven horizontal and
      // vertical scales cannot turn a bar round. A square counts as horizontal.
      auto* s = new wxScrollBar(parent, wxID_ANY, pos, size, c.place.width >= c.place.height ? wxSB_HORIZONTAL : wxSB_VERTICAL);
      // Position 0, thumb 1, range 101, page 10. The highest position is range minus thumb, so the
      // bar runs from 0 to 100 until SetRange is called.
      s->SetScrollbar(0, 1, 101, 10);
      const int id = c.id;
      // Each scroll action reaches the handler with its scroll code.
      const std::pair<wxEventTypeTag<wxScrollEvent>, int> actions[] = {
          {wxEVT_SCROLL_LINEUP, kScrollLineUp},          {wxEVT_SCROLL_LINEDOWN, kScrollLineDown},
          {wxEVT_SCROLL_PAGEUP, kScrollPageUp},          {wxEVT_SCROLL_PAGEDOWN, kScrollPageDown},
          {wxEVT_SCROLL_THUMBRELEASE, kScrollThumbPosition}, {wxEVT_SCROLL_THUMBTRACK, kScrollThumbTrack},
          {wxEVT_SCROLL_CHANGED, kScrollEnd},
      };
      // The table is gone when this method returns, so each handler holds its own copy of the
      // code. The new position is not sent along; GetValue gives it.
      for (const auto& [type, code] : actions) {
        const int scrollCode = code;
        s->Bind(type, [this, w, id, scrollCode](wxScrollEvent&) {
          Send(Event{EventKind::Control, w, id, kNotifyScroll, 0, 0, scrollCode});
        });
      }
      ctrl = s;
      break;
    }
    case ControlKind::Slider: {
      auto* s = new wxSlider(parent, wxID_ANY, 0, 0, 100, pos, size,
                             c.place.width >= c.place.height ? wxSL_HORIZONTAL : wxSL_VERTICAL);
      const int id = c.id;
      // Whichever way the slider is moved, the handler sees it as thumb tracking; no separate end
      // of the movement is reported.
      s->Bind(wxEVT_SLIDER, [this, w, id](wxCommandEvent&) {
        Send(Event{EventKind::Control, w, id, kNotifyScroll, 0, 0, kScrollThumbTrack});
      });
      ctrl = s;
      break;
    }
    case ControlKind::ProgressBar:
      ctrl = new wxGauge(parent, wxID_ANY, 100, pos, size);
      break;
    case ControlKind::StatusBar: {
      // Takes no position or size from the spec: FitStatusBars places it below, once it is
      // registered.
      auto* s = new wxStatusBar(parent, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
      s->SetStatusText(text);
      ctrl = s;
      break;
    }
    case ControlKind::Picture:
      // Empty until SetControlPicture gives it a bitmap.
      ctrl = new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, pos, size, border);
      break;
    case ControlKind::GroupBox:
      // The box is a sibling of the controls it frames, not their parent: all sit on the panel, so
      // their places are not relative to the box.
      ctrl = new wxStaticBox(parent, wxID_ANY, text, pos, size);
      ctrl->Lower();   // the controls it frames stay on top of it
      break;
  }
  // NewWebView may give null. Nothing is registered then, and an earlier control of this id is
  // already gone.
  if (!ctrl) return;
  // A combo box's height counts its drop-down list: the box itself keeps its natural height.
  if (c.kind == ControlKind::ComboBox) ctrl->SetSize(pos.x, pos.y, size.x, ctrl->GetBestSize().y);
  else if (c.kind != ControlKind::StatusBar) ctrl->SetSize(pos.x, pos.y, size.x, size.y);
  BindMouse(ctrl, w, c.id);
  // Registered before the fitting calls below, which are given only the window and so can know the
  // new control only through it. The kind is kept because MoveControl and IsWebView need it later.
  win->controls[c.id] = ctrl;
  win->kinds[c.id] = c.kind;
  if (c.kind == ControlKind::StatusBar) FitStatusBars(*win);
  FitContents(*win);
  // Only a request is noted here. SetText notes the same one, under the same conditions, when a
  // button's caption changes.
  if (c.kind == ControlKind::Button && win->frame->IsShown() && (win->style & kWindowResizable)) win->nudgeWanted = true;
}

void WxUi::EnableControl(WindowId w, int control, bool enable) {
  if (wxWindow* c = Control(w, control)) c->Enable(enable);
}

// A missing control counts as disabled. The toolkit also answers false for a control whose parent
// is disabled, even if the control itself was never disabled.
bool WxUi::IsEnabled(WindowId w, int control) const {
  wxWindow* c = Control(w, control);
  return c && c->IsEnabled();
}

// What the text means depends on the kind: an address for a web view, the contents of an edit or
// combo box, the caption for other controls.
void WxUi::SetText(WindowId w, int control, std::string_view text) {
  wxWindow* c = Control(w, control);
  if (!c) return;
  const wxString s = ToWx(text);
  // Tested first, and by the recorded kind: in a build without the browser the control is a plain
  // label and would otherwise take the caption path below.
  if (IsWebView(w, control)) {
#ifdef AI_HAVE_WEBVIEW
    if (auto* web = dynamic_cast<wxWebView*>(c)) web->LoadURL(s);
#else
    c->SetLabel("No embedded browser in this build: " + s);
#endif
    return;
  }
  if (auto* t = dynamic_cast<wxTextCtrl*>(c)) {
    t->ChangeValue(s);   // no change event: only the user's edits report one
    if (t->IsMultiLine()) {
      // Scroll down to the newest line, then back to its start, so long lines do not leave
      // the box scrolled sideways.
      t->ShowPosition(t->GetLastPosition());
      // Rows count from 0, so a text of three lines has its last one at row 2.
      const int lastLine = t->GetNumberOfLines() - 1;
      if (lastLine >= 0) t->ShowPosition(t->XYToPosition(0, lastLine));
    }
  } else if (auto* sb = dynamic_cast<wxStatusBar*>(c)) {
    sb->SetStatusText(s);
  } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
    // Reports no change event, as with the edit box. The text need not be one of the list's
    // entries.
    cb->ChangeValue(s);
  } else if (c->GetLabel() != s) {
    // The same caption again is left alone: setting it remakes a button's inside, picture and all.
    c->SetLabel(s);
    Relayout(c);
    c->Refresh();
    if (dynamic_cast<wxButton*>(c)) {
      if (WxWindow* win = Find(w); win && win->frame->IsShown() && (win->style & kWindowResizable))
        win->nudgeWanted = true;
    }
  }
}

// Reads back by toolkit class what SetText would set, except that a list box gives its selected
// entry. An empty result may mean a missing control, an empty text or no selection.
std::string WxUi::GetText(WindowId w, int control) const {
  wxWindow* c = Control(w, control);
  if (!c) return {};
#ifdef AI_HAVE_WEBVIEW
  if (auto* web = dynamic_cast<wxWebView*>(c)) return FromWx(web->GetCurrentURL());
#endif
  if (auto* t = dynamic_cast<wxTextCtrl*>(c)) return FromWx(t->GetValue());
  if (auto* sb = dynamic_cast<wxStatusBar*>(c)) return FromWx(sb->GetStatusText());
  if (auto* cb = dynamic_cast<wxComboBox*>(c)) return FromWx(cb->GetValue());
  if (auto* lb = dynamic_cast<wxListBox*>(c)) {
    const int sel = lb->GetSelection();
    return sel == wxNOT_FOUND ? std::string() : FromWx(lb->GetString(unsigned(sel)));
  }
  return FromWx(c->GetLabel());
}

// Ignored for anything but a check box. The toolkit sends no click event for a value set by the
// program, so the handler is not called back.
void WxUi::SetChecked(WindowId w, int control, bool checked) {
  if (auto* b = dynamic_cast<wxCheckBox*>(Control(w, control))) b->SetValue(checked);
}

bool WxUi::IsChecked(WindowId w, int control) const {
  auto* b = dynamic_cast<wxCheckBox*>(Control(w, control));
  return b && b->GetValue();
}

// Gauges and scroll bars count from 0 in the toolkit, so the low end is kept in ranges, and
// SetValue and GetValue shift by it. With a range of 50 to 150, a value of 70 is stored as 20 and
// read back as 20 + 50. Sliders take both ends as they are. A range with high below low is ignored
// and the former one stays.
void WxUi::SetRange(WindowId w, int control, int low, int high) {
  WxWindow* win = Find(w);
  wxWindow* c = Control(w, control);
  if (!win || !c || high < low) return;
  win->ranges[control] = {low, high};
  if (auto* g = dynamic_cast<wxGauge*>(c)) {
    // A range of a single value would give the gauge a length of 0, so it gets 1.
    g->SetRange(high - low > 0 ? high - low : 1);
  } else if (auto* s = dynamic_cast<wxSlider*>(c)) {
    s->SetRange(low, high);
  } else if (auto* sb = dynamic_cast<wxScrollBar*>(c)) {
    // One more than the distance, because the thumb takes up one unit: 50 to 150 gives 101, with
    // positions 0 to 100. The position goes back to 0, so a value has to be set after the range.
    sb->SetScrollbar(0, 1, high - low + 1, sb->GetPageSize());
  }
}

// Sets a position or a selected index, depending on the kind. Positions are clamped to the range;
// indexes outside the list are not. A missing control fails every cast and nothing happens.
void WxUi::SetValue(WindowId w, int control, int value) {
  wxWindow* c = Control(w, control);
  const int low = Low(w, control);
  if (auto* g = dynamic_cast<wxGauge*>(c)) {
    // With a range of 50 to 150, a value of 30 gives -20 and is clamped to 0; 200 gives 150 and is
    // clamped to 100.
    g->SetValue(std::clamp(value - low, 0, g->GetRange()));
  } else if (auto* s = dynamic_cast<wxSlider*>(c)) {
    s->SetValue(std::clamp(value, s->GetMin(), s->GetMax()));
  } else if (auto* sb = dynamic_cast<wxScrollBar*>(c)) {
    sb->SetThumbPosition(std::clamp(value - low, 0, sb->GetRange() - 1));
  } else if (auto* lb = dynamic_cast<wxListBox*>(c)) {
    // An index outside the list, such as -1, clears the selection. The combo box and the list view
    // below leave theirs as it is instead.
    if (value >= 0 && unsigned(value) < lb->GetCount()) lb->SetSelection(value); else lb->SetSelection(wxNOT_FOUND);
  } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
    if (value >= 0 && unsigned(value) < cb->GetCount()) cb->SetSelection(value);
  } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
    if (value >= 0 && value < lv->GetItemCount()) lv->SetItemState(value, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
}

// The counterpart of SetValue. Lists give -1 when nothing is selected, while a missing control or
// a kind without a value gives 0, which for a list is also its first entry.
int WxUi::GetValue(WindowId w, int control) const {
  wxWindow* c = Control(w, control);
  if (auto* g = dynamic_cast<wxGauge*>(c)) return g->GetValue() + Low(w, control);
  if (auto* s = dynamic_cast<wxSlider*>(c)) return s->GetValue();
  if (auto* sb = dynamic_cast<wxScrollBar*>(c)) return sb->GetThumbPosition() + Low(w, control);
  if (auto* lb = dynamic_cast<wxListBox*>(c)) return lb->GetSelection();
  if (auto* cb = dynamic_cast<wxComboBox*>(c)) return cb->GetSelection();
  if (auto* lv = dynamic_cast<wxListCtrl*>(c))
    return int(lv->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  return 0;
}

void WxUi::SetItems(WindowId w, int control, const std::vector<std::string>& items) {
  wxWindow* c = Control(w, control);
  wxArrayString list;
  for (const auto& item : items) list.Add(ToWx(item));
  if (auto* lb = dynamic_cast<wxListBox*>(c)) {
    lb->Set(list);
  } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
    // Replacing the entries clears the text field, so what the user typed or chose is put back,
    // without a change event.
    const wxString value = cb->GetValue();
    cb->Set(list);
    cb->ChangeValue(value);
  } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
    // Removes the rows only; the column made in AddControl stays, and the new rows fill it.
    lv->DeleteAllItems();
    for (std::size_t i = 0; i < items.size(); ++i) lv->InsertItem(long(i), list[i]);
  }
}

std::vector<std::string> WxUi::GetItems(WindowId w, int control) const {
  wxWindow* c = Control(w, control);
  std::vector<std::string> items;
  // wxItemContainer is a base of both the list box and the combo box, so one branch serves the
  // two.
  if (auto* lb = dynamic_cast<wxItemContainer*>(c)) {
    for (unsigned i = 0; i < lb->GetCount(); ++i) items.push_back(FromWx(lb->GetString(i)));
  } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
    for (long i = 0; i < lv->GetItemCount(); ++i) items.push_back(FromWx(lv->GetItemText(i)));
  }
  return items;
}

// Takes the place in the caller's units and applies the same scaling and minimum sizes as
// AddControl. For a combo box the height given is ignored in favour of its natural one.
void WxUi::MoveControl(WindowId w, int control, const Rect& place) {
  wxWindow* c = Control(w, control);
  if (!c) return;
  if (dynamic_cast<wxStatusBar*>(c)) {
    if (WxWindow* win = Find(w)) FitStatusBars(*win);   // a status bar always fits its window
    return;
  }
  WxWindow* win = Find(w);
  const Rect screen = FitForKind(win->kinds[control], win->scale.ToScreen(place));
  if (dynamic_cast<wxComboBox*>(c)) c->SetSize(screen.left, screen.top, screen.width, c->GetBestSize().y);
  else c->SetSize(screen.left, screen.top, screen.width, screen.height);
  FitContents(*win);
}

// A hidden control stays registered, so its text and value can still be read and set.
void WxUi::ShowControl(WindowId w, int control, bool show) {
  if (wxWindow* c = Control(w, control)) c->Show(show);
}

void WxUi::SetFocus(WindowId w, int control) {
  WxWindow* win = Find(w);
  if (!win) return;
  // Noted on every call, so giving the focus to a control also ends the window's own claim to the
  // keyboard.
  win->keepsKeyboard = control == 0;
  if (control == 0) {
    // The window itself, not its first control: a panel holding controls takes the keyboard only
    // once the toolkit lets it.
    gtk_widget_set_can_focus(win->panel->GetConnectWidget(), TRUE);
    // The plain SetFocus of a panel hands the keyboard on to a child control; this call does not.
    win->panel->SetFocusIgnoringChildren();
    return;
  }
  if (wxWindow* c = Control(w, control)) c->SetFocus();
}

// Control 0 means the window's panel. A size of zero or less becomes 10 points and an empty face
// the default one, so an unfilled Font still gives a usable font.
void WxUi::SetFont(WindowId w, int control, const Font& font) {
  wxWindow* target = control == 0 ? Panel(w) : Control(w, control);
  if (!target) return;
  wxFontInfo info(font.points > 0 ? font.points : 10);
  info.FaceName(font.face.empty() ? wxString::FromUTF8(DefaultFace()) : ToWx(font.face));
  wxFont f(info);
  // Weight 0 asks for the normal weight; the toolkit's style sheets take 100 to 900 only.
  f.SetNumericWeight(font.weight < 1 ? 400 : std::clamp(font.weight, 100, 900));
  target->SetFont(f);
  Relayout(target);
  target->Refresh();
}

void WxUi::SetColours(WindowId w, int control, Colour text, Colour back) {
  // For the window itself the colours are only stored; nothing is repainted by this call.
  if (control == 0) {
    if (WxWindow* win = Find(w)) {
      win->drawFore = ToWx(text);
      win->drawBack = ToWx(back);
    }
    return;
  }
  wxWindow* c = Control(w, control);
  if (!c) return;
  c->SetForegroundColour(ToWx(text));
  c->SetBackgroundColour(ToWx(back));
  if (auto* t = dynamic_cast<wxTextCtrl*>(c)) {
    // Text already in the box takes the new colours too, as a default text colour would.
    t->SetDefaultStyle(wxTextAttr(ToWx(text), ToWx(back)));
    // Skipped for an empty box, which has no text to restyle; the default style above covers what
    // is typed later.
    if (t->GetLastPosition() > 0) t->SetStyle(0, t->GetLastPosition(), wxTextAttr(ToWx(text), ToWx(back)));
  }
  c->Refresh();
}

void WxUi::SetToolTip(WindowId w, int control, std::string_view tip) {
  if (wxWindow* c = Control(w, control)) c->SetToolTip(ToWx(tip));
}

void WxUi::SetControlPicture(WindowId w, int control, PictureId picture) {
  wxWindow* c = Control(w, control);
  auto it = pictures_.find(picture);
  // An unknown picture gives an empty bitmap. That clears a picture control, but a button keeps
  // the picture it has, because of the IsOk test below.
  const wxBitmap bitmap = it == pictures_.end() ? wxNullBitmap : it->second;
  if (auto* sb = dynamic_cast<wxStaticBitmap*>(c)) {
    sb->SetBitmap(bitmap);
  } else if (auto* b = dynamic_cast<wxButton*>(c)) {
    if (bitmap.IsOk()) {
      // A button without a caption is its picture alone; one with a caption shows both. The
      // desktop's setting may hide pictures on buttons: these show theirs always.
      b->SetBitmap(bitmap);
      gtk_button_set_always_show_image(GTK_BUTTON(b->GetHandle()), TRUE);
    }
  }
}

void WxUi::SetControlHoverPicture(WindowId w, int control, PictureId picture) {
  auto* b = dynamic_cast<wxButton*>(Control(w, control));
  auto it = pictures_.find(picture);
  if (!b) return;
  // An unknown picture is passed on as an empty bitmap, which takes the hover picture away.
  b->SetBitmapCurrent(it == pictures_.end() ? wxNullBitmap : it->second);
}

// Goes by the recorded kind and not by the toolkit class, so the answer is the same in a build
// where a label stands in for the browser.
bool WxUi::IsWebView(WindowId w, int control) const {
  const WxWindow* win = Find(w);
  if (!win) return false;
  auto it = win->kinds.find(control);
  return it != win->kinds.end() && it->second == ControlKind::WebView;
}

// The low end given to SetRange, or 0 when it was never called, which agrees with the ranges
// AddControl starts with.
int WxUi::Low(WindowId w, int control) const {
  const WxWindow* win = Find(w);
  if (!win) return 0;
  auto it = win->ranges.find(control);
  return it == win->ranges.end() ? 0 : it->second.first;
}

#ifdef AI_HAVE_WEBVIEW

// The embedded browser. What the page posts to window.webkit.messageHandlers.ai reaches the
// handler as kNotifyWebMessage; the start and end of each load as kNotifyWebStatus.
wxWindow* WxUi::NewWebView(wxWindow* parent, WindowId w, int id, const wxString& address, wxPoint pos, wxSize size,
                     long border) {
  // The toolkit picks the browser engine and can fail to make one. An empty address opens the
  // toolkit's default page.
  wxWebView* web = wxWebView::New(parent, wxID_ANY, address.empty() ? wxString(wxWebViewDefaultURLStr) : address,
                                  pos, size, wxWebViewBackendDefault, border);
  if (!web) return nullptr;
  // This name is the last part of the path the page posts to, so a page has to use exactly the
  // same one.
  web->AddScriptMessageHandler("ai");
  // Copied into each handler below together with the ids it holds, so it stays usable after this
  // method returns.
  auto status = [this, w, id](const wxString& text) {
    Event e{EventKind::Control, w, id, kNotifyWebStatus};
    e.text = FromWx(text);
    Send(e);
  };
  // The event is only reported, not vetoed, so the page goes on loading.
  web->Bind(wxEVT_WEBVIEW_NAVIGATING, [status](wxWebViewEvent& e) { status("Opening " + e.GetURL() + "..."); });
  web->Bind(wxEVT_WEBVIEW_LOADED, [status](wxWebViewEvent&) { status("Done"); });
  // A failed load arrives under the same notification as the others; only the text tells them
  // apart.
  web->Bind(wxEVT_WEBVIEW_ERROR, [status](wxWebViewEvent& e) { status("Page error: " + e.GetString()); });
  web->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, [this, w, id](wxWebViewEvent& e) {
    Event message{EventKind::Control, w, id, kNotifyWebMessage};
    message.text = FromWx(e.GetString());
    Send(message);
  });
  return web;
}
#else
// Built without the browser: a label that says so and shows the address.
wxWindow* WxUi::NewWebView(wxWindow* parent, WindowId, int, const wxString& address, wxPoint pos, wxSize size,
                     long border) {
  // SetText builds the same message when the address changes later, so the two wordings belong
  // together.
  return new wxStaticText(parent, wxID_ANY, "No embedded browser in this build: " + address, pos, size,
                          border | wxST_NO_AUTORESIZE);
}
#endif

}  // namespace platform

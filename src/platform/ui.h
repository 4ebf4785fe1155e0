// Windows with numbered controls, message boxes and the events they deliver.
// Texts cross this interface as code page 1252 strings, as the rest of the Ai keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using WindowId = int;  // 0 is "no window"

enum class ControlKind {
  Edit, MultiLineEdit, RichEdit, Button, CheckBox, StaticText, ListBox, ComboBox,
  ListView, ScrollBar, Slider, ProgressBar, StatusBar, Picture, WebView,
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct WindowSpec {
  std::string title;
  Rect place;
  bool visible = true;
  WindowId owner = 0;
};

struct ControlSpec {
  int id = 0;
  ControlKind kind = ControlKind::Edit;
  Rect place;
  std::string text;
  unsigned style = 0;
};

enum class EventKind { Timer, Close, Control, Menu, Mouse, Key, Tray, Size, Move, Custom };

// Notification codes of a Control event.
inline constexpr int kNotifyClick = 0;        // button click, check box toggled
inline constexpr int kNotifyEnter = 0xa00;    // Enter pressed in an edit box
inline constexpr int kNotifyChange = 0x300;   // text of an edit box changed

struct Event {
  EventKind kind = EventKind::Custom;
  WindowId window = 0;
  int control = 0;   // control id, timer id or menu id
  int code = 0;      // notification code, key code or mouse message
  int x = 0, y = 0;
  std::intptr_t param = 0;
};

using EventHandler = std::function<void(const Event&)>;

// Message box buttons and answers, with the values the Ai's callers compare against.
enum MessageBoxButtons { kMbOk = 0, kMbOkCancel = 1, kMbYesNoCancel = 3, kMbYesNo = 4 };
enum MessageBoxAnswer { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class Ui {
 public:
  virtual ~Ui() = default;

  virtual WindowId OpenWindow(const WindowSpec& spec, EventHandler handler) = 0;
  virtual void CloseWindow(WindowId w) = 0;
  virtual bool WindowExists(WindowId w) const = 0;
  virtual void ShowWindow(WindowId w, bool show) = 0;
  virtual bool IsVisible(WindowId w) const = 0;
  virtual void MoveWindow(WindowId w, const Rect& place) = 0;
  virtual Rect WindowRect(WindowId w) const = 0;   // screen position and outer size
  virtual Rect ClientRect(WindowId w) const = 0;   // 0,0 and the inner size
  virtual void SetTitle(WindowId w, std::string_view title) = 0;

  virtual void AddControl(WindowId w, const ControlSpec& c) = 0;
  virtual bool HasControl(WindowId w, int control) const = 0;
  virtual void SetText(WindowId w, int control, std::string_view text) = 0;
  virtual std::string GetText(WindowId w, int control) const = 0;
  virtual void SetChecked(WindowId w, int control, bool checked) = 0;
  virtual bool IsChecked(WindowId w, int control) const = 0;
  virtual void SetValue(WindowId w, int control, int value) = 0;   // sliders, scroll bars, progress
  virtual int GetValue(WindowId w, int control) const = 0;
  virtual void SetItems(WindowId w, int control, const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> GetItems(WindowId w, int control) const = 0;
  virtual void MoveControl(WindowId w, int control, const Rect& place) = 0;
  virtual void ShowControl(WindowId w, int control, bool show) = 0;
  virtual void SetFocus(WindowId w, int control) = 0;

  // A modal box; returns one of MessageBoxAnswer.
  virtual int MessageBox(std::string_view text, std::string_view title, int buttons) = 0;

  // Puts a text on the system clipboard.
  virtual void SetClipboardText(std::string_view text) = 0;

  // Delivers an event to the handler of its window (as the toolkit does for real input).
  virtual void SendEvent(const Event& e) = 0;
};

}  // namespace platform

#include "vision/user_window.h"

namespace vision {

// The user window, its browsers and the face arrive with the vision work.
void CreateUserWindow(Ai&) {}
void CloseUserWindows(Ai&) {}
void BrowserNavigate(Ai&, int, std::string_view) {}
void DrawFace(Ai&, std::string_view, std::string_view, int, int) {}

}  // namespace vision

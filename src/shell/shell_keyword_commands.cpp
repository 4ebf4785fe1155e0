// The keyword commands that drive the shell itself: they call the shell's own routines, so they
// live beside them rather than in the keyword area below.
#include "keywords/cell_commands.h"
#include "keywords/link_commands.h"
#include "keywords/shell_commands.h"
#include "shell/alarms.h"
#include "shell/cell_editor.h"
#include "shell/fast_script.h"
#include "shell/input_entry.h"
#include "shell/main_window.h"
#include "shell/settings_file.h"
#include "shell/todo_reminder.h"

namespace keywords {

void KwFastScript(Ai& ai) { shell::FastScriptKeyword(ai); }

void KwToDoReminder(Ai& ai) {
  shell::ToDoReminder(ai);
  ai.pipeline.ReplyQuality = 2 * ai.shell.RQWeights[17];
}

void KwUpdateSettings(Ai& ai) {
  shell::LoadSettings(ai);
  shell::AlarmListUpdate(ai);
}

void KwSetFontsColours(Ai& ai) { shell::SetFontsColours(ai); }

void KwSendToTray(Ai& ai) {
  ai.shell.SendToTrayOn = 1;
  shell::SendToTray(ai);
}

void KwSetFocus(Ai& ai) { shell::SetInputFocus(ai); }

void KwNNExpandedDialog(Ai& ai) { shell::NNEDialogCreate(ai); }

// "aiw3": the hidden hint window of the main window, built again.
void KwAiW3(Ai& ai) { shell::CreateTooltips(ai); }

}  // namespace keywords

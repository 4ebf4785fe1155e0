// Registers of the Brain cell editor dialog.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

struct CellEditorRegisters {
  std::uint8_t CellEditorBusy = 0;   // 1 while UP, DOWN or NNESaveCell work
  std::uint8_t CellEditorMode = 0;   // 1: a picked tag, 2: a picked field-11 entry waits for timer 3
  std::string CellEditorText;        // the list's text when its drop-down was opened
  int FieldSearchLast = 0;           // cell of the last FIND match; 2 after a search found nothing
  int CellEditorLoadedCell = 0;      // the cell whose fields the form holds: moving stores into it
  std::string CellEditorSecretMask;  // the stars shown in place of a password field ("" when none)
  std::string CellEditorSecretText;  // the password those stars stand for (never shown or logged)
};

}  // namespace shell

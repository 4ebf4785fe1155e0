// Control ids of the cell editor dialog (ai.brain.BrainDialog) that other routines fill or read:
// the training files, the trainer, the engine and the keyword commands write into the editor
// when it exists. The dialog itself is the shell's (shell/cell_editor.h).
#pragma once

namespace brain {

// Besides these, node row k has its to-node field at 4k - 2 and its to-cell field at 4k.
enum EditorControl {
  kEditorUp = 101, kEditorDown = 102, kEditorGoto = 103, kEditorActivate = 104,
  kEditorInputCode = 201, kEditorWeightsPath = 203, kEditorCellAction = 205, kEditorEmotion = 207,
  kEditorCellNumber = 209, kEditorAdd = 210, kEditorTrain = 212, kEditorUpdate = 213, kEditorAddPair = 214,
  kEditorClear = 215, kEditorOutputCode = 217, kEditorTrainingText = 221, kEditorNewWord = 223,
  kEditorFind = 224, kEditorMaxGenerations = 227, kEditorTags = 228, kEditorPreviousInput = 230,
  kEditorGotoNumber = 231, kEditorStatusBar = 233, kEditorKeyword = 245, kEditorCellWord = 246,
  kEditorField7 = 247, kEditorFile = 249, kEditorField11 = 251, kEditorFilePick = 273,
  kEditorFindField = 281, kEditorDefrag = 282, kEditorToText = 284,
};

}  // namespace brain

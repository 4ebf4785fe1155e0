// The reserved cells below 2000 and the first cells of a new store: their table, the system cells
// rewritten at every start, the date cell, and the defaults filled into empty configuration fields.
#pragma once

#include <array>
#include <string_view>

#include "core/ai.h"

namespace brain {

// The default reply-quality weights, as the defaults cell 822 holds them.
inline constexpr std::string_view kRQDefaultsText = "rq:4321423241000322420003332240";

// Cells the brain area itself reads or writes by number.
inline constexpr int kLogCell = 802;
inline constexpr int kNameCell = 803;
inline constexpr int kDateCell = 804;
inline constexpr int kStartPathCell = 806;
inline constexpr int kHelpCell = 807;
inline constexpr int kTrainNNCell = 808;
inline constexpr int kAutoExecCell = 814;
inline constexpr int kFontColoursCell = 816;
inline constexpr int kTrayEntryCell1 = 905;
inline constexpr int kTrayEntryCell2 = 906;
inline constexpr int kDefragRemoveTypeCell = 941;
inline constexpr int kCellErrorsCell = 1179;
inline constexpr int kNewCellTemplateCell = 1501;
inline constexpr int kFTPStatusCell = 1502;
inline constexpr int kTemplateCell = 2000;
inline constexpr int kIsWordCell = 2001;
inline constexpr int kWhatWordCell = 2002;
inline constexpr int kFileIndexCell = 2003;
inline constexpr int kUpdateBrainCell = 2004;

// One row of the table of reserved cells: a cell or a run of cells with one role.
struct ReservedCell {
  int first;
  int last;
  std::string_view name;
};

// Every reserved cell with a fixed role (cells 1630 up are one MIDI note each). A cell may have two
// roles (the event counters are also change-tracked).
inline constexpr std::array<ReservedCell, 125> kReservedCells{{
    {1, 1, "BrainHeaderCell"},          {21, 21, "MoodDownCell"},
    {26, 26, "ImageButtonCell"},        {103, 103, "MoodUpCell"},
    {121, 121, "VisionReferenceCell"},  {802, 802, "LogCell"},
    {803, 803, "NameCell"},             {804, 804, "DateCell"},
    {806, 806, "StartPathCell"},        {807, 807, "HelpCell"},
    {808, 808, "TrainNNCell"},          {809, 809, "UDPSendCell"},
    {810, 810, "WebPageCell"},          {811, 811, "ExpectedInputLimitCell"},
    {814, 814, "AutoExecCell"},         {815, 815, "StockRepliesCell"},
    {816, 816, "FontColoursCell"},      {818, 818, "NumbersCell"},
    {819, 819, "SearchSetupCell"},      {822, 822, "RQDefaultsCell"},
    {828, 828, "LMWaitReplyCell"},      {831, 831, "HtmlPageCell"},
    {832, 832, "BrainModeCell"},        {835, 837, "SubjectReplyCells"},
    {838, 838, "SubjectQuestionCell"},  {839, 839, "MemoryScanRejectCell"},
    {840, 840, "NoSubjectCell"},        {841, 859, "SubjectCells"},
    {860, 900, "SubjectNewCells"},      {905, 906, "TrayEntryCells"},
    {907, 907, "PlaylistEndCell"},      {908, 908, "WSBControlCell"},
    {909, 909, "QNVRewriteCell"},       {910, 910, "SearchEngineCell"},
    {911, 911, "CONControlCell"},       {918, 918, "WindowMessageCell"},
    {919, 919, "NNEProcessCell"},       {920, 920, "SixPRepliesCell"},
    {921, 921, "VisionScanCell"},       {922, 922, "WordTypeQuestionCell"},
    {923, 923, "LMQuestionsCell"},      {924, 924, "ExcludedTypesCell"},
    {926, 926, "NewImageCell"},         {927, 927, "FTPAccountCell"},
    {928, 928, "SwopSummaryCell"},      {929, 929, "GapInTimeCell"},
    {931, 931, "DictionaryLookupCell"}, {932, 932, "AnswersLookupCell"},
    {933, 933, "UserWindowCell"},       {934, 934, "UserWindowClickCell"},
    {935, 935, "EmotionHistoryCell"},   {936, 936, "ImageSetupCell"},
    {940, 940, "AlarmListCell"},        {941, 941, "DefragRemoveTypeCell"},
    {942, 942, "InCellFiltreCell"},     {943, 943, "UserKeyDownCell"},
    {944, 944, "UserKeyUpCell"},        {945, 945, "UserRightClickCell"},
    {947, 947, "DXWindowCell"},         {948, 948, "ImageWindowCell"},
    {1001, 1175, "EventCounterCells"},  {1006, 1006, "OutputHistoryCells"},
    {1009, 1010, "OutputHistoryCells"}, {1012, 1012, "OutputHistoryCells"},
    {1029, 1029, "OutputHistoryCells"}, {1031, 1032, "OutputHistoryCells"},
    {1041, 1041, "OutputHistoryCells"}, {1042, 1042, "LastReplyCell"},
    {1102, 1102, "OutputHistoryCells"}, {1111, 1111, "LastUDPTextCell"},
    {1123, 1127, "OutputHistoryCells"}, {1128, 1128, "SentenceCodeCell"},
    {1129, 1129, "OutputHistoryCells"}, {1132, 1132, "OutputHistoryCells"},
    {1154, 1155, "K8055CounterCells"},  {1168, 1168, "PassNumberCell"},
    {1176, 1176, "DigitalInCell"},      {1177, 1177, "FaceDrawCell"},
    {1178, 1178, "AfterOutputCell"},    {1179, 1179, "CellErrorsCell"},
    {1500, 1500, "AiInputCodeCell"},    {1501, 1501, "NewCellTemplateCell"},
    {1502, 1502, "FTPStatusCell"},      {1503, 1503, "DownloadWaitCell"},
    {1504, 1504, "DigitalOutCell"},     {1505, 1505, "NNEOnTimerCell"},
    {1506, 1506, "IncomingMessageCell"}, {1507, 1507, "NNEOnTimerLoopCell"},
    {1508, 1508, "DTFallbackCell"},     {1509, 1509, "InputFilterCell"},
    {1510, 1510, "DMXAllCell"},         {1511, 1599, "DMXChannelCells"},
    {1600, 1600, "FileSearchResultCell"}, {1601, 1601, "ChangeCountCell"},
    {1602, 1602, "InputActivateCell"},  {1603, 1604, "AnalogOutCells"},
    {1605, 1605, "OutputFiltreCell"},   {1606, 1606, "SentenceMemoryCell"},
    {1607, 1609, "ImageOptionCells"},   {1610, 1610, "GreyMaskCell"},
    {1611, 1611, "ImageCodeCountCell"}, {1612, 1612, "LightDarkCell"},
    {1613, 1613, "ImageBitCell"},       {1614, 1614, "EmotionOutputCell"},
    {1615, 1615, "EmotionReplyCell"},   {1616, 1616, "ImageTimeoutCell"},
    {1617, 1617, "LookupAddTemplateCell"}, {1618, 1618, "SwopScratchCell"},
    {1619, 1619, "AnalogTrendCell"},    {1621, 1621, "WebCookieCell"},
    {1623, 1623, "SpeechTimingCell"},   {1624, 1624, "LocationCell"},
    {1625, 1625, "ImagePlayCell"},      {1626, 1628, "RQBoostCells"},
    {1629, 1629, "BeforeOutputCell"},   {1630, 1741, "MidiNoteCells"},
    {1742, 1742, "PlaylistCell"},       {1743, 1743, "ICSActOnIDCell"},
    {1744, 1744, "EmptyOutputCell"},    {1001, 2000, "ChangeTrackedCells"},
    {2000, 2000, "TemplateCell"},       {2001, 2001, "IsWordCell"},
    {2002, 2002, "WhatWordCell"},       {2003, 2003, "FileIndexCell"},
    {2004, 2004, "UpdateBrainCell"},
}};

// The name of the narrowest row of the table that holds cell n, or "" when none does.
std::string_view ReservedCellName(int n);

// Rewrites the header fields and the system cells 802 to 808, 816 and 1502, refreshes the date
// cell and reads the captions of the tray entries. A cell whose content would not change is not
// written.
void SetSystemCells(Ai& ai);

// Cell 804: today's date, time, weekday and month, and the day-times-month input code.
void UpdateDateCell(Ai& ai);

// Fills empty configuration fields with their defaults, names the training files of the cells from
// 1999 up, runs the reset asked for in cell 814 and writes the cells 2000 to 2004 of a new store.
// mode: "startup" (at every start), "cfr" (also empties the reset list), "keyword" (treats the
// store as new and leaves the header alone). Returns the last cell number used. A cell whose
// content would not change is not written.
int SetDefaultCells(Ai& ai, std::string_view mode);

// Empties f1 to f12 and the five text fields from WeightsFile to the tag program of the buffer;
// node links, own-number stamp, the four codes and the weights stay.
void ClearCellFields(Ai& ai);

}  // namespace brain

#pragma once
#include <array>
#include <string>
#include <string_view>

// Command ids of the menus, toolbars and panels.
namespace cmd {
// Ranges
inline constexpr int Range15 = 180, Range31 = 179, Range62 = 32806, Range125 = 32807, Range250 = 32808,
                     Range500 = 32809, Range1k = 32810, Range2k = 32811, Range4k = 32812, Range8k = 32813,
                     Range16k = 32814, Range32k = 32815, Range64k = 32816, Range128k = 178;
// The 14 range commands in range-table order (index 0 = 15.625).
inline constexpr std::array<int, 14> RangeCommands = {Range15,  Range31, Range62,  Range125, Range250,
                                                     Range500, Range1k, Range2k,  Range4k,  Range8k,
                                                     Range16k, Range32k, Range64k, Range128k};
// Document
inline constexpr int FirstCursor = 32820, SecondCursor = 32821, VelocityMode = 33000, ReturnLoss = 33002,
                     Approximation = 32828, UseGrid = 33012;
inline constexpr int ModeZoom = 32941, ModeCursor1 = 32942, ModeCursor2 = 32943, ModeMemory1 = 32946,
                     ModeMemory2 = 32947, ModeMemory3 = 32948;
// Frame and panels
inline constexpr int TwoScreen = 32840, ChannelSettings = 32923, Memory = 32924, ChannelParams = 32819,
                     Print = 32976, Difference = 32837;
inline constexpr int SaveReportPdf = 32977, ReportDetails = 32978, SaveCsv = 32979;
// Event search: run it, and step the active cursor along the events of the active trace.
inline constexpr int FindEvents = 33040, NextEvent = 33041, PrevEvent = 33042;
inline constexpr int KuFromLength = 33043;
inline constexpr int TwoEnd = 33050;
inline constexpr int SaveImage = 33045;
// The report of the library's whole folder.
inline constexpr int ReportFolder = 33051;
// The difference trace's pair (in the order of kDifferencePairs) and its order.
inline constexpr int DifferenceP1P2 = 33046, DifferenceP1P3 = 33047, DifferenceP2P3 = 33048,
                     DifferenceReversed = 33049;
inline constexpr std::array<int, 3> DifferencePairCommands = {DifferenceP1P2, DifferenceP1P3, DifferenceP2P3};
// Edits, the measurement file and the traces' line width.
inline constexpr int Undo = 57643, Redo = 57644, Back = 33060, SaveMeasurement = 33061, OpenMeasurement = 33062,
                     RecentMeasurement = 33063;
inline constexpr int LineWidth1 = 33056, LineWidth2 = 33057, LineWidth3 = 33058;
inline constexpr std::array<int, 3> LineWidthCommands = {LineWidth1, LineWidth2, LineWidth3};
inline constexpr int HelpContents = 32996, WebSite = 32993, WriteUs = 32999, About = 57664;
inline constexpr int NextPane = 57680, PrevPane = 57681;
// Library panel
inline constexpr int OpenTraceFolder = 32959, SlotP1 = 32960, SlotP2 = 32962, SlotP3 = 32964, Preview = 32975,
                     ExportTexts = 33027, OpenGridFolder = 33010, CreateGrid = 33011, AddSite = 33016,
                     CommitSite = 33017, DeleteSite = 33018, EditNote = 33044;
// Velocity table panel
inline constexpr int OpenKu = 32953, ApplyKu = 32954, AddKu = 32955, DeleteKu = 32956;
} // namespace cmd

namespace resources {

// The string resource of a command: its status-bar prompt, a line feed, its tooltip.
// Empty for an id that has none.
std::string CommandString(int id);
std::string_view CommandPrompt(int id);
std::string_view CommandTooltip(int id);
// The text of its item in the main menu (or its name on a panel toolbar); empty if none.
std::string_view CommandMenuText(int id);

} // namespace resources

#pragma once
// Every help topic of the program, by number: the topics of the help file ZEBVORA.HLP (its
// sources are help/NN_*.help, one "@topic N" each). A screen hands its topic to readKey and
// promptField, and alt-h shows it. Written here once; no screen numbers a topic of its own.

namespace zv::help_topic {

inline constexpr int None = 0;  // alt-h shows nothing (the statistics screens)
inline constexpr int MainMenu = 1;
inline constexpr int Display = 2;
inline constexpr int PageView = 3;
// The quit screen and the generation menu share topic 4 (help/04_quit_and_generation.help).
inline constexpr int Quit = 4;
inline constexpr int Generation = 4;
inline constexpr int ElementEditor = 5;
inline constexpr int CommandFileEditor = 6;
inline constexpr int FileManager = 7;
inline constexpr int Configuration = 8;
inline constexpr int Edit = 9;
inline constexpr int ExecutiveSelection = 10;
inline constexpr int DemandLine = 11;
inline constexpr int ProblemId = 12;
inline constexpr int StepWait = 13;
inline constexpr int Plot = 14;

}  // namespace zv::help_topic

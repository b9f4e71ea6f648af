// The start-up settings of the program that only the application reads,
// taken from section CONFIG of ZOBRA.INI. The settings the lower layers read
// are theirs: ui/interaction/ConfigGlobals.h (mode, keyboard, export
// directories and include files), ui/graphics/UiGlobals.h,
// ui/interaction/DialogGlobals.h, scene/objects/SceneGlobals.h,
// scene/wire/WireDivisions.h and HomeDir in core/Globals.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Dos.h"

// The configuration file (ZOBRA.INI in the current directory); the menu
// file is MenuFilePath.
extern char IniFilePath[dos::kMaxPath];

// The scene directory (MODELPATH), ending in '\'.
extern char ModelPath[dos::kMaxPath];
// The scene whose textures become the predefined ones (PREDEFTEXTURES).
extern char PredefTexturesPath[dos::kMaxPath];
// The scene loaded, unnamed, when none is named on the command line
// (STARTUPSCENE), looked up in ModelPath.
extern char StartupSceneName[dos::kMaxPath];
// The colour file of the graphics start-up (COLORDEFINITION).
extern char ColorFilePath[dos::kMaxPath];

// The loop batch file in HomeDir (LOOPBATCHFILE).
constexpr size_t kLoopBatchFileSize = 20;
extern char LoopBatchFile[kLoopBatchFileSize];

// The three user command templates (USERCOMMAND1 .. USERCOMMAND3).
constexpr int kUserCommandCount = 3;
constexpr size_t kUserCommandSize = 80;
extern char UserCommands[kUserCommandCount][kUserCommandSize];

// 1: the export first looks for objects without a texture (CHECKTEXTURES).
extern uint8_t CheckTexturesOnExport;
// 1: the render runs through the command interpreter and the program goes
// on; 0: the program ends for the loop batch file (RENDERWITHSHELL).
extern uint8_t RenderWithShell;
// The redraw budget of the views (VIEWLINES).
extern int32_t ViewLines;

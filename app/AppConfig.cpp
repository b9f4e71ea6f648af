/*
 * Storage and initial values of the start-up settings: one that nothing overwrites keeps the value
 * given here, and several paths start empty.
 */
#include "app/AppConfig.h"

char IniFilePath[dos::kMaxPath] = "ZOBRA.INI";
char ModelPath[dos::kMaxPath] = {};
char PredefTexturesPath[dos::kMaxPath] = {};
char StartupSceneName[dos::kMaxPath] = "ZBRSTART.MDL";
char ColorFilePath[dos::kMaxPath] = {};
char LoopBatchFile[kLoopBatchFileSize] = "CALLZBRA.BAT";
char UserCommands[kUserCommandCount][kUserCommandSize] = {};
uint8_t CheckTexturesOnExport = 0;
uint8_t RenderWithShell = 0;
int32_t ViewLines = 1000;

// Start-up configuration: the program's directories, the names of its data
// files, the views' start-up types, and section CONFIG of ZOBRA.INI over the
// built-in defaults.
#pragma once

// Runs once, before graphics exist, with the program's own path. Sets the
// paths of ZOBRA.INI and ZOBRA.MNU (current directory), StartDirectory,
// HomeDir and every default file name, then reads section CONFIG. The flags
// and numbers keep the values they have when it runs (so that the switches
// -F and -L count where no key overrides them); GRAPHICSMODE counts only
// while GraphicsMode is 0, so main clears it before the command line and
// sets 3 afterwards when nothing chose a mode.
void ReadConfig(const char* programPath);

// Section CONFIG of the file over the current settings, then the '\' after
// the three directories, the check of the export directories and, after a
// warning, the wait. False, with nothing changed, when the file or the
// section is missing.
bool ReadConfigFile(const char* path);

// The keys' messages wait this long before start-up goes on; a key ends it.
constexpr unsigned kConfigWarningSeconds = 5;

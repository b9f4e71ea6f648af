// The export and render commands and the hand-off of a render to the
// raytracer: GO.BAT run through the command interpreter while the modeller
// waits, or the loop batch file rewritten for the next start and the
// program ended with exit code 16 or 17.
#pragma once

#include <string>

class Dialog;
class MMControl;
struct ExportSettings;

// The texture check the export and Alt-V run: the first object without a
// texture is selected and named in a notice: false. Else, with report, a
// notice says all have one: true.
bool CheckTextures(MMControl& control, bool report);

// The export's settings from the control's options, the configuration, the
// render region and the camera of the 3-D view.
ExportSettings ExportSettingsFor(MMControl& control);

// Export (files menu 67): the texture check first when CHECKTEXTURES asks
// for it. True when the export was written.
bool ExportCommand(MMControl& control);
// Render (68): export, save, then end the control's run with the render
// flag set; the active panel closed in any case.
void RenderCommand(MMControl& control, Dialog* active);

// GO.BAT of the current target through the command interpreter, its
// report, then the screen back.
void RenderThroughShell(MMControl& control);

// The text of a Polyray error log as the notice shows it: line ends made
// blanks, a line break at the first blank at or after every 20th position.
std::string BreakPolyrayLog(const std::string& text);

// One line of the loop batch file for the next start on the scene file
// `sceneFile` (a file name): a line naming the program is rewritten, any
// other kept. True when it was rewritten.
bool RewriteBatchLine(const std::string& line, const char* sceneFile, std::string& out);
// The loop batch file in HomeDir rewritten through ABCTEMP.$$$; the exit
// code main returns (16 Polyray, else 17).
int RewriteLoopBatch();

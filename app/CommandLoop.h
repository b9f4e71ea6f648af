// The main control's command loop (its step is MMControl::ProcessCommands)
// and the texture check the export and Alt-V run.
#pragma once

class MMControl;

// The first object without a texture is selected and named in a notice:
// false. Else, with report, a notice says all have one: true.
bool CheckTextures(MMControl& control, bool report);

// The loop's memory of the mouse, as at the start of a run.
void ResetCommandLoopState();

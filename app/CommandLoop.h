// The main control's command loop (its step is MMControl::ProcessCommands).
#pragma once

// The loop's memory of the mouse, as at the start of a run.
void ResetCommandLoopState();

// The program: a host shows the virtual PC's screen and feeds its input;
// the modeller sees its path and arguments as a DOS program would.
#include <string>

#include "app/Program.h"
#include "core/Exit.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

int main(int argc, char** argv) {
    if (!pc::StartHost("ZOBRA")) return kExitGraphics;
    const std::string programPath = dos::ProgramPath(argv[0]);
    const int code = ZobraMain(programPath.c_str(), argc, argv);
    // The exit handlers still use the screen, so the host stays up for them.
    pc::ExitProgram(code);
}

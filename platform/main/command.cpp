// The machine's command interpreter as a program of its own, so that the
// user can run batch files such as the loop batch file:
//   command /C line      runs one command line (given as one word, or as
//                        words that are joined, quoted where they hold blanks)
//   command FILE.BAT a   runs a batch file (or any command line)
//   command              reads command lines from standard input
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Command.h"
#include "platform/Dos.h"

namespace {

// The words the host's shell split, put back into one DOS command line.
std::string CommandLine(int argc, char** argv, int from) {
    std::string line;
    for (int i = from; i < argc; ++i) {
        std::string word = argv[i];
        bool blank = word.empty() || word.find_first_of(" \t") != std::string::npos;
        if (blank && word.find('"') == std::string::npos) word = "\"" + word + "\"";
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // Nobody shows this program's text screen.
    dos::EchoToTextScreen(false);
    dos::CommandInterpreter interpreter({});
    int status;
    if (argc > 1 && (argv[1][0] == '/' && (argv[1][1] == 'C' || argv[1][1] == 'c'))) {
        // "/C" and the line as one word is how a caller passes a whole
        // command line (COMSPEC); several words are the host shell's split.
        std::string line = argv[1] + 2;
        std::string more = argc == 3 && line.empty() ? argv[2] : CommandLine(argc, argv, 2);
        if (!line.empty() && !more.empty()) line += ' ';
        status = interpreter.RunLine(line + more);
    } else if (argc > 1) {
        status = interpreter.RunLine(CommandLine(argc, argv, 1));
    } else {
        status = interpreter.RunInteractive(stdin);
    }
    std::fflush(stdout);
    return status < 0 ? 1 : status & 0xFF;
}

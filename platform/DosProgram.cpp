// The running program's path, the environment, and running commands.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Activity.h"
#include "platform/Command.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"

extern char** environ;

namespace dos {

namespace {

int g_execErrno = 0;

std::string RealPath(const char* path) {
    char* real = realpath(path, nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

std::string ExecutablePath(const char* argv0) {
    if (argv0 && std::strchr(argv0, '/')) {
        std::string real = RealPath(argv0);
        if (!real.empty()) return real;
    }
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, size_t(n));
    return argv0 ? argv0 : "zobra";
}

// COMSPEC names a host program, a DOS path or a name to find on the PATH.
std::string ComspecProgram(const std::string& comspec) {
    bool dosForm = comspec.find('\\') != std::string::npos ||
                   (comspec.size() >= 2 && comspec[1] == ':');
    if (!dosForm && comspec[0] == '/') return comspec;
    FoundCommand found = FindCommand(comspec, std::getenv("PATH") ? std::getenv("PATH") : "");
    return found.kind == FoundCommand::kProgram ? found.host : std::string();
}

}  // namespace

namespace internal {

void SetExecErrno(int error) { g_execErrno = error; }

}  // namespace internal

// "C:\<the executable's directory>\ZOBRA.EXE" for the executable zobra; any
// other program's name is upper-cased and, without an extension, given .EXE.
std::string ProgramPath(const char* argv0) {
    std::string host = ExecutablePath(argv0);
    size_t cut = host.find_last_of('/');
    std::string dir = cut == std::string::npos ? "." : cut == 0 ? "/" : host.substr(0, cut);
    std::string name = cut == std::string::npos ? host : host.substr(cut + 1);
    if (name == "zobra") {
        name = "ZOBRA.EXE";
    } else {
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name.find('.') == std::string::npos) name += ".EXE";
    }
    std::string dos = ToDosPath(dir);
    if (dos.back() != '\\') dos += '\\';
    return dos + name;
}

const char* GetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

int RunCommand(const char* command) {
    if (!command) return 1;  // as system(NULL): an interpreter is there
    pc::activity::Note();
    g_execErrno = 0;
    std::fflush(stdout);
    std::fflush(stderr);
    std::string line = command;
    // The interactive shell keeps the terminal: its output is not copied.
    bool capture = internal::ScreenEcho() && !CommandInterpreter::IsInteractiveShell(line);
    const char* comspec = std::getenv("COMSPEC");
    if (comspec && *comspec) {
        SpawnRequest request;
        request.program = ComspecProgram(comspec);
        if (request.program.empty()) {
            g_execErrno = 1;
            return -1;
        }
        request.args = {"/C", line};
        for (char** e = environ; e && *e; ++e) request.env.push_back(*e);
        request.viaShell = false;
        request.capture = capture;
        int execErrno = 0;
        int status = Spawn(request, execErrno);
        g_execErrno = execErrno;
        return status;
    }
    CommandInterpreter interpreter({capture});
    return interpreter.RunLine(line);
}

int ExecErrno() { return g_execErrno; }

}  // namespace dos

// The machine's own command interpreter, a small stand-in for COMMAND.COM:
// batch files with the subset of the batch language the system's batch
// files and the user's loop batch file use, and every other program run
// through /bin/sh with each argument quoted, so that no file name can
// change what a command does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dos {

class CommandInterpreter {
public:
    struct Options {
        // Copy what programs write to the text screen as well (through pipes).
        bool captureOutput = false;
    };

    explicit CommandInterpreter(Options options);

    // Runs one command line (a batch file it names runs to its end): the
    // exit status of the last program, -1 when it could not run.
    int RunLine(const std::string& line);
    // Reads command lines from `in` until EXIT or its end, with a prompt
    // when it is a terminal.
    int RunInteractive(std::FILE* in);

    bool Exited() const { return exited_; }

    // Whether `line` names the interpreter itself without arguments, which
    // starts an interactive shell on the terminal.
    static bool IsInteractiveShell(const std::string& line);

    // A redirection of the command line: > file, >> file or < file.
    struct Redirect {
        char kind = '>';
        bool append = false;
        std::string target;
    };

private:
    struct Batch {
        std::string host;               // the file
        std::vector<std::string> args;  // %0 .. as written (quotes kept)
        size_t shift = 0;
        size_t line = 0;                // index of the next line
        std::vector<std::string> lines;
        // The file as last read, to read it again when it changed.
        int64_t modified = -1, size = -1;
        uint64_t inode = 0;
    };

    void RunBatches();
    void RunBatchLine(const std::string& raw);
    void Execute(const std::string& text, bool viaCall);
    bool RunInternal(const std::string& first, const std::string& rest,
                     const std::vector<Redirect>& redirects);
    void RunExternal(const std::string& rest, const std::vector<Redirect>& redirects,
                     bool viaCall);

    void Echo(const std::string& tail, const std::vector<Redirect>& redirects);
    void If(const std::string& tail);
    void Goto(const std::string& tail);
    void Set(const std::string& tail, const std::vector<Redirect>& redirects);
    void Cd(const std::string& tail, const std::vector<Redirect>& redirects);
    void Del(const std::string& tail);
    void Copy(const std::string& tail, const std::vector<Redirect>& redirects);
    void Ren(const std::string& tail);
    void Type(const std::string& tail, const std::vector<Redirect>& redirects);
    void Pause();
    void Cls();

    bool LoadBatch(Batch& batch);
    bool PushBatch(const std::string& host, std::vector<std::string> args, bool replace);
    std::string Expand(const std::string& raw) const;
    std::string Variable(const std::string& name) const;
    std::vector<std::string> Environment() const;
    std::string Prompt() const;
    int Shell();

    Options options_;
    int status_ = 0;      // the result: last program's status, or -1
    int errorLevel_ = 0;  // what IF ERRORLEVEL tests
    bool echo_ = true;
    bool exited_ = false;
    std::vector<Batch> batches_;
    // SET changes this interpreter's copy of the environment only.
    std::map<std::string, std::optional<std::string>> variables_;
};

// ---- Finding and starting programs (CommandSpawn.cpp) ------------------------

struct FoundCommand {
    enum Kind { kNone, kBatch, kProgram, kDosProgram } kind = kNone;
    std::string host;
};

// A command word as DOS finds it: with a path, there; else in the current
// directory, then along `path` (host directories separated by ':' or DOS
// ones by ';'). NAME.EXE and NAME.COM run the program NAME; NAME finds a
// program NAME, then NAME.BAT; names match without regard to case.
FoundCommand FindCommand(const std::string& word, const std::string& path);

struct SpawnRequest {
    std::string program;              // host path
    std::vector<std::string> args;    // after the program's name
    std::vector<std::string> env;     // NAME=value
    int input = -1;                   // descriptors to use, -1: inherit
    int output = -1;
    bool viaShell = true;             // through /bin/sh -c, every word quoted
    bool capture = false;             // copy stdout and stderr to the text screen
};

// The program's exit status (128 + signal when killed), or -1 with
// `execErrno` 1 no such file, 2 argument list too long, 3 exec format error,
// 5 not enough memory.
int Spawn(const SpawnRequest& request, int& execErrno);

// A word quoted for /bin/sh.
std::string ShellQuote(const std::string& word);

}  // namespace dos

// Finding the program a command word names, and starting it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/Command.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"
#include "platform/Host.h"

namespace dos {

namespace {

// Turns a command word into a host file and runs that file as a child process. FindCommand builds
// the list of directories to try, FindIn applies the DOS naming rules in each, and the caller
// passes the resulting path to Spawn. Spawn starts the child with its own descriptors, environment
// and signal settings, then waits through WaitFor, or through CaptureAndWait when the output must
// also reach the text screen. Both waits give a raw wait status, which ExitStatus decodes at the
// end. While a window host is up, both keep pumping it, so a long-running program does not freeze
// the display.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Directories usually carry the execute bit too, so the S_ISREG test is what keeps a directory
// from passing as a program. stat follows symbolic links, so a link to a regular file passes.
bool IsRegular(const std::string& path, bool executable) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return !executable || access(path.c_str(), X_OK) == 0;
}

// A program of the machine the system was made for cannot run here.
bool IsDosExecutable(const std::string& path) {
    // A file that cannot be opened, or that is shorter than two bytes, counts as not DOS. A
    // program with execute but no read permission is therefore still run as a host program.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[2] = {};
    bool dos = read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    close(fd);
    return dos;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Looks for `name` in the host directory `dir`; a DOS program found there
// is remembered in `dosProgram` in case nothing else turns up.
FoundCommand FindIn(const std::string& dir, const std::string& name, std::string& dosProgram) {
    // The dot must not be the first character: ".bat" has no extension here, while "run.bat" gives
    // BAT.
    size_t dot = name.find_last_of('.');
    std::string ext = dot != std::string::npos && dot > 0 ? Upper(name.substr(dot + 1)) : "";
    std::string entry;
    // On success `entry` holds the name as the directory spells it, so each Join below must use it
    // before the next call to `found` overwrites it.
    auto found = [&](const std::string& n, bool executable) {
        return internal::FindEntry(dir, n, entry) && IsRegular(Join(dir, entry), executable);
    };
    if (ext == "BAT") {
        if (found(name, false)) return {FoundCommand::kBatch, Join(dir, entry)};
        return {};
    }
    if (ext == "EXE" || ext == "COM") {
        if (found(name, false)) {
            std::string path = Join(dir, entry);
            if (access(path.c_str(), X_OK) == 0 && !IsDosExecutable(path))
                return {FoundCommand::kProgram, path};
            // Only the first DOS program is kept, so the one earliest in the search order is
            // reported if nothing runnable turns up.
            if (dosProgram.empty()) dosProgram = path;
        }
        // GAME.EXE falls back to a host program called GAME, which must be executable. This is
        // also tried when GAME.EXE exists but is a DOS program.
        if (found(name.substr(0, dot), true)) return {FoundCommand::kProgram, Join(dir, entry)};
        return {};
    }
    if (found(name, true)) {
        std::string path = Join(dir, entry);
        if (!IsDosExecutable(path)) return {FoundCommand::kProgram, path};
        if (dosProgram.empty()) dosProgram = path;
    }
    // Reached only when no host program matched, so a program NAME wins over NAME.BAT in the same
    // directory. A name with some other extension, such as "run.sh", gets no .BAT added.
    if (ext.empty() && found(name + ".BAT", false)) return {FoundCommand::kBatch, Join(dir, entry)};
    return {};
}

// Splits at ';' first, then decides the form of each piece, so both styles can be mixed:
// "C:\DOS;/usr/bin:/bin" gives the host path of C:\DOS, then /usr/bin, then /bin. Empty pieces are
// dropped and do not mean the current directory.
std::vector<std::string> SearchPath(const std::string& path) {
    std::vector<std::string> dirs;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find(';', i);
        if (j == std::string::npos) j = path.size();
        std::string piece = path.substr(i, j - i);
        i = j + 1;
        if (piece.empty()) continue;
        // A backslash or a leading drive letter marks a DOS directory. It must be recognised
        // before the split at ':', which would cut "C:\DOS" in two.
        bool dosForm = piece.find('\\') != std::string::npos ||
                       (piece.size() >= 2 && piece[1] == ':' &&
                        std::isalpha(static_cast<unsigned char>(piece[0])));
        if (dosForm) {
            std::string host = ToHostPath(piece.c_str());
            if (!host.empty()) dirs.push_back(host);
            continue;
        }
        size_t a = 0;
        while (a <= piece.size()) {
            size_t b = piece.find(':', a);
            if (b == std::string::npos) b = piece.size();
            if (b > a) dirs.push_back(piece.substr(a, b - a));
            a = b + 1;
        }
    }
    return dirs;
}

// Maps a host errno to the codes documented for Spawn. EACCES counts as a format error, EAGAIN (no
// more processes allowed) as lack of memory, and anything not listed, ENOENT included, as no such
// file.
int ExecErrnoOf(int error) {
    switch (error) {
        case E2BIG: return 2;
        case ENOEXEC:
        case EACCES: return 3;
        case ENOMEM:
        case EAGAIN: return 5;
        default: return 1;
    }
}

// Takes the raw status from waitpid, not an exit code. A child killed by signal 9 gives 137.
int ExitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

// A window keeps presenting (the text screen the program writes) while the
// program runs. A headless host is left alone: its script belongs to the
// modeller's own input calls.
bool WindowHostUp() {
    pc::Host* host = pc::CurrentHost();
    return host && !host->Headless();
}

// Returns a raw wait status for ExitStatus. With a window up it must not block, so it checks the
// child, pumps the host and sleeps 20 ms in turn.
int WaitFor(pid_t pid) {
    int status = 0;
    if (WindowHostUp()) {
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return status;
            // 1 << 8 is the raw form of exit status 1, so a failed wait reads as a program that
            // failed.
            if (done < 0 && errno != EINTR) return 1 << 8;
            pc::PumpHost();
            poll(nullptr, 0, 20);
        }
    }
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1 << 8;
    }
    return status;
}

// write may take only part of the data, so the loop goes on from where it stopped. A full
// non-blocking descriptor is waited for in steps of 100 ms and tried again.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;  // our own output is gone; the screen still gets it
        }
        data += put;
        size -= size_t(put);
    }
}

struct Capture {
    int fd;
    int hostFd;
};

// Copies what is waiting in `c` to the host stream and the text screen;
// closes it at its end. A bounded amount per call, so that a writer that
// never stops cannot hold us here.
void Drain(Capture& c) {
    // The descriptor must be non-blocking: EAGAIN is how the loop learns that the pipe is empty
    // for now. At most 256 reads of 4096 bytes, 1 MiB, are copied per call.
    char buffer[4096];
    for (int round = 0; round < 256 && c.fd >= 0; ++round) {
        ssize_t got = read(c.fd, buffer, sizeof buffer);
        if (got > 0) {
            WriteAll(c.hostFd, buffer, size_t(got));
            internal::ScreenWrite(buffer, size_t(got), true);
            continue;
        }
        if (got < 0 && (errno == EINTR)) continue;
        if (got < 0 && errno == EAGAIN) return;
        close(c.fd);
        // -1 tells CaptureAndWait that this stream is finished and keeps it from being closed
        // twice.
        c.fd = -1;
    }
}

// Waits for the program while copying its output. Once it has ended, what
// is still waiting is copied and the pipes are closed, even when a program
// it left behind holds them open.
int CaptureAndWait(pid_t pid, int out, int err) {
    Capture streams[2] = {{out, STDOUT_FILENO}, {err, STDERR_FILENO}};
    for (Capture& c : streams)
        if (c.fd >= 0) fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) | O_NONBLOCK);
    int status = 0;
    bool ended = false;
    for (;;) {
        pollfd polls[2];
        Capture* owners[2];
        nfds_t n = 0;
        // `polls` and `owners` are filled side by side with the open streams only, so index i
        // means the same stream in both. A stream passed as -1 is skipped from the start.
        for (Capture& c : streams) {
            if (c.fd < 0) continue;
            polls[n] = {c.fd, POLLIN, 0};
            owners[n++] = &c;
        }
        // Both streams can close before the program exits, so it still has to be waited for,
        // unless an earlier pass has already reaped it.
        if (n == 0) {
            if (!ended) status = WaitFor(pid);
            break;
        }
        // The 50 ms limit keeps the window pumped and the exit noticed while the program is
        // silent. Once it has ended, a last pass without waiting picks up what is left.
        if (poll(polls, n, ended ? 0 : 50) > 0) {
            for (nfds_t i = 0; i < n; ++i)
                if (polls[i].revents) Drain(*owners[i]);
        }
        if (ended) break;
        if (WindowHostUp()) pc::PumpHost();
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) ended = true;
    }
    for (Capture& c : streams)
        if (c.fd >= 0) close(c.fd);
    return status;
}

// The signals the interpreter's own caller should not die of while a
// program runs, as system() does.
class QuietSignals {
public:
    // Saves the old handlers for the destructor to put back, so the object must live for the whole
    // run. With SIGPIPE ignored, a closed output makes write in WriteAll fail instead of killing
    // this process.
    QuietSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &int_);
        sigaction(SIGQUIT, &ignore, &quit_);
        sigaction(SIGPIPE, &ignore, &pipe_);
    }
    ~QuietSignals() {
        sigaction(SIGINT, &int_, nullptr);
        sigaction(SIGQUIT, &quit_, nullptr);
        sigaction(SIGPIPE, &pipe_, nullptr);
    }

private:
    struct sigaction int_ {}, quit_ {}, pipe_ {};
};

}  // namespace

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. it's becomes 'it'\''s', and an empty word
// becomes ''.
std::string ShellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

FoundCommand FindCommand(const std::string& word, const std::string& path) {
    if (word.empty()) return {};
    std::vector<std::string> dirs;
    std::string name;
    // A word with a path is looked up in that one directory only; `path` is not searched.
    if (word.find_first_of("\\/:") != std::string::npos) {
        std::string dir;
        internal::SplitLast(word, dir, name);
        std::string host = ToHostPath(dir.empty() ? "." : dir.c_str());
        if (host.empty()) return {};
        dirs.push_back(host);
    } else {
        name = word;
        dirs.push_back(ToHostPath("."));
        for (std::string& d : SearchPath(path)) dirs.push_back(std::move(d));
    }
    if (name.empty() || name == "." || name == "..") return {};
    std::string dosProgram;
    for (const std::string& dir : dirs) {
        FoundCommand found = FindIn(dir, name, dosProgram);
        if (found.kind != FoundCommand::kNone) return found;
    }
    // Reported only after every directory has failed, so a host program late in the path wins over
    // a DOS program found earlier.
    if (!dosProgram.empty()) return {FoundCommand::kDosProgram, dosProgram};
    return {};
}

int Spawn(const SpawnRequest& request, int& execErrno) {
    execErrno = 0;
    std::vector<std::string> words;
    std::string program;
    if (request.viaShell) {
        std::string line = ShellQuote(request.program);
        for (const std::string& a : request.args) {
            line += ' ';
            line += ShellQuote(a);
        }
        program = "/bin/sh";
        words = {"sh", "-c", line};
    } else {
        program = request.program;
        words.push_back(request.program);
        words.insert(words.end(), request.args.begin(), request.args.end());
    }
    // argv and envp point into `words` and `env`, so neither vector may change before posix_spawn
    // has returned.
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = request.env;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if (request.capture) {
        // A redirected stdout gets no pipe, so then only stderr is captured. O_CLOEXEC keeps the
        // original pipe ends out of the child; the copies made by dup2 stay open there.
        bool failed = (request.output < 0 && pipe2(outPipe, O_CLOEXEC) != 0) ||
                      pipe2(errPipe, O_CLOEXEC) != 0;
        if (failed) {
            for (int fd : {outPipe[0], outPipe[1]})
                if (fd >= 0) close(fd);
            execErrno = ExecErrnoOf(errno == EMFILE || errno == ENFILE ? ENOMEM : errno);
            return -1;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.input >= 0) posix_spawn_file_actions_adddup2(&actions, request.input, STDIN_FILENO);
    if (request.output >= 0)
        posix_spawn_file_actions_adddup2(&actions, request.output, STDOUT_FILENO);
    else if (outPipe[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    if (errPipe[1] >= 0) posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    // Ignored signals stay ignored across exec, so without these defaults the child would inherit
    // what QuietSignals sets and Ctrl-C would not stop it.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    // The modeller's own way with a file-size limit is not the program's.
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Set up before the spawn, so that no interrupt can hit this process between the child's start
    // and the wait.
    QuietSignals quiet;
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The write ends must be closed here, or the pipes would never report their end while this
    // process still held them.
    for (int fd : {outPipe[1], errPipe[1]})
        if (fd >= 0) close(fd);
    // Through the shell this covers only a failure to start /bin/sh. A program the shell cannot
    // find shows up as the shell's exit status instead, so callers look the program up first.
    if (rc != 0) {
        for (int fd : {outPipe[0], errPipe[0]})
            if (fd >= 0) close(fd);
        execErrno = ExecErrnoOf(rc);
        return -1;
    }
    int status = request.capture ? CaptureAndWait(pid, outPipe[0], errPipe[0]) : WaitFor(pid);
    return ExitStatus(status);
}

}  // namespace dos
